#include "app/library/StateFile.h"

#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"
#include "engine/platform/AtomicFile.h"

#include <fmt/format.h>

#include <system_error>

namespace app {
namespace fs = std::filesystem;

namespace {

// How many kept-aside copies of one file may pile up before the oldest name
// is reused.
constexpr int kMaxKeptAside = 100;

}  // namespace

std::optional<nlohmann::json> StateFile::Read() const
{
    if (_file.empty()) {
        return std::nullopt;
    }
    std::error_code ec;
    fs::remove(fs::path(_file.string() + ".temp"), ec);
    const fs::file_status status = fs::symlink_status(_file, ec);
    if (ec || status.type() == fs::file_type::not_found) {
        return std::nullopt;
    }
    if (status.type() != fs::file_type::regular) {
        engine::Log::ErrorFormat("{}: not a regular file; starting with an empty state", _file.string());
        KeepAside();
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(_file, ec);
    if (ec || size > kMaxBytes) {
        engine::Log::ErrorFormat("{}: {} bytes is more than the {} a state file may have; starting with an empty state",
                                 _file.string(), ec ? 0 : size, kMaxBytes);
        KeepAside();
        return std::nullopt;
    }
    engine::JsonFileResult read = engine::ReadJsonFile(_file, _file.string());
    if (!read.value) {
        engine::Log::ErrorFormat("{}; starting with an empty state", read.error);
        KeepAside();
        return std::nullopt;
    }
    return std::move(read.value);
}

void StateFile::RejectContent(std::string_view problem) const
{
    engine::Log::ErrorFormat("{}: {}; starting with an empty state", _file.string(), problem);
    KeepAside();
}

void StateFile::KeepAside() const
{
    std::error_code ec;
    fs::path target;
    for (int n = 1; n <= kMaxKeptAside; ++n) {
        target = n == 1 ? fs::path(_file.string() + ".broken") : fs::path(fmt::format("{}.broken-{}", _file.string(), n));
        if (!fs::exists(fs::symlink_status(target, ec))) {
            break;
        }
    }
    fs::rename(_file, target, ec);
    if (ec) {
        engine::Log::ErrorFormat("Cannot keep {} aside as {}: {}", _file.string(), target.string(), ec.message());
        return;
    }
    _keptAside = target;
    engine::Log::InfoFormat("Kept the unreadable {} aside as {}", _file.string(), target.string());
}

bool StateFile::Write(const nlohmann::json& document) const
{
    if (_file.empty()) {
        return true;
    }
    std::string error;
    if (!engine::WriteFileAtomically(_file, document.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", error)) {
        engine::Log::ErrorFormat("Cannot write {}: {}", _file.string(), error);
        return false;
    }
    return true;
}

}  // namespace app
