/*
 * Reads and writes one JSON document under a shared depth and size limit, and moves a file that
 * fails to parse or is rejected to a spare name. Read and RejectContent both end in KeepAside, so
 * a later Write does not replace the broken file. With an empty path Read gives no document and
 * Write reports success without touching the disk.
 */
#include "app/library/StateFile.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/JsonFile.h"

#include <fmt/format.h>

#include <system_error>

namespace app {
namespace fs = std::filesystem;

namespace {

// How many kept-aside copies of one file may pile up before the oldest name
// is reused.
constexpr int kMaxKeptAside = 100;

}  // namespace

engine::JsonLimits StateFile::Limits()
{
    engine::JsonLimits limits;
    limits.maxDepth = kMaxDepth;
    limits.maxBytes = kMaxBytes;
    return limits;
}

std::optional<nlohmann::json> StateFile::Read() const
{
    if (_file.empty()) {
        return std::nullopt;
    }
    engine::RemoveAtomicLeftover(_file);
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link does not pass for a missing file
    // and goes on to the read.
    const fs::file_status status = fs::symlink_status(_file, ec);
    if (ec || status.type() == fs::file_type::not_found) {
        return std::nullopt;
    }
    engine::JsonFileResult read = engine::ReadJsonFile(_file, _file.string(), Limits());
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
    // Tries .broken, then .broken-2 up to .broken-100, and stops at the first free name. If all
    // are taken, target stays at .broken-100 and the rename goes there.
    for (int n = 1; n <= kMaxKeptAside; ++n) {
        target =
            n == 1 ? fs::path(_file.string() + ".broken") : fs::path(fmt::format("{}.broken-{}", _file.string(), n));
        if (!fs::exists(fs::symlink_status(target, ec))) {
            break;
        }
    }
    fs::rename(_file, target, ec);
    if (ec) {
        engine::Log::ErrorFormat("Cannot keep {} aside as {}: {}", _file.string(), target.string(), ec.message());
        return;
    }
    // Set only once the rename has worked, so KeptAside() does not name a move that failed.
    _keptAside = target;
    engine::Log::InfoFormat("Kept the unreadable {} aside as {}", _file.string(), target.string());
}

bool StateFile::Write(const nlohmann::json& document) const
{
    if (_file.empty()) {
        return true;
    }
    std::string error;
    // The limits are those of Read, so a document too large to be read back is refused here,
    // before the old file is touched.
    const auto text = engine::DumpWithinJsonLimits(document, Limits(), error);
    if (!text || !engine::WriteFileAtomically(_file, *text, error)) {
        engine::Log::ErrorFormat("Cannot write {}: {}", _file.string(), error);
        return false;
    }
    return true;
}

}  // namespace app
