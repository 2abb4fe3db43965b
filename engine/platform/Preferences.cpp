#include "engine/platform/Preferences.h"

#include "engine/core/Log.h"
#include "engine/platform/JsonFile.h"
#include "engine/platform/Paths.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace engine {
namespace {

constexpr const char* kFileName = "preferences.json";
// Bigger or deeper files are not ours; they are not read into memory. What
// is written is held to the same bounds.
constexpr JsonLimits kLimits{16, 1024 * 1024};

struct Store {
    std::optional<std::filesystem::path> loadedFrom;
    nlohmann::json values = nlohmann::json::object();
};

Store& TheStore()
{
    static Store store;
    return store;
}

void LoadFrom(Store& store, const std::filesystem::path& file)
{
    store.loadedFrom = file;
    store.values = nlohmann::json::object();
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        return;
    }
    JsonFileResult read = ReadJsonFile(file, file.string(), kLimits);
    if (!read.value) {
        Log::ErrorFormat("{}; the preferences start empty and the file will be replaced", read.error);
        return;
    }
    if (!read.value->is_object()) {
        Log::ErrorFormat("{}: expected a JSON object of preferences, not {}; the file will be replaced", file.string(),
                         JsonExcerpt(*read.value));
        return;
    }
    store.values = std::move(*read.value);
}

Store& Loaded()
{
    Store& store = TheStore();
    const auto file = Preferences::FilePath();
    if (!store.loadedFrom || *store.loadedFrom != file) {
        LoadFrom(store, file);
    }
    return store;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

void Save(const Store& store)
{
    const auto file = Preferences::FilePath();
    if (Paths::PersistentDataPath().empty()) {
        Log::Error("preferences are not saved: the data folder is not set");
        return;
    }
    std::string why;
    const std::optional<std::string> text = DumpWithinJsonLimits(store.values, kLimits, why);
    if (!text) {
        Log::ErrorFormat("{}: preferences are not saved: the file would be {}, which the next start refuses",
                         file.string(), why);
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // mkstemp creates the file exclusively, so it never follows a link
    // planted under the temporary name.
    std::string temporary = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        Log::ErrorFormat("{}: cannot save preferences ({})", file.string(), std::strerror(errno));
        return;
    }
    const bool isWritten = WriteAll(fd, *text) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!isWritten || std::rename(temporary.c_str(), file.c_str()) != 0) {
        Log::ErrorFormat("{}: cannot save preferences ({})", file.string(),
                         std::strerror(isWritten ? errno : savedErrno));
        ::unlink(temporary.c_str());
    }
}

template <class T>
void Set(std::string_view key, T value)
{
    Store& store = Loaded();
    store.values[std::string(key)] = std::move(value);
    Save(store);
}

const nlohmann::json* Find(std::string_view key)
{
    const Store& store = Loaded();
    const auto found = store.values.find(std::string(key));
    return found != store.values.end() ? &*found : nullptr;
}

}  // namespace

std::filesystem::path Preferences::FilePath()
{
    return Paths::PersistentDataPath() / kFileName;
}

void Preferences::SetInt(std::string_view key, std::int32_t value)
{
    Set(key, value);
}

void Preferences::SetFloat(std::string_view key, float value)
{
    // JSON has no infinities or NaN; they are stored as 0.
    Set(key, std::isfinite(value) ? value : 0.0f);
}

void Preferences::SetString(std::string_view key, std::string_view value)
{
    Set(key, std::string(value));
}

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t fallback)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr || !value->is_number_integer()) {
        return fallback;
    }
    const auto number = value->get<std::int64_t>();
    if (number < INT32_MIN || number > INT32_MAX) {
        return fallback;
    }
    return static_cast<std::int32_t>(number);
}

float Preferences::GetFloat(std::string_view key, float fallback)
{
    const nlohmann::json* value = Find(key);
    return value != nullptr && value->is_number() ? value->get<float>() : fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback)
{
    const nlohmann::json* value = Find(key);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string(fallback);
}

bool Preferences::HasKey(std::string_view key)
{
    return Find(key) != nullptr;
}

void Preferences::DeleteKey(std::string_view key)
{
    Store& store = Loaded();
    if (store.values.erase(std::string(key)) > 0) {
        Save(store);
    }
}

void Preferences::DeleteAll()
{
    Store& store = Loaded();
    store.values = nlohmann::json::object();
    Save(store);
}

void Preferences::Reload()
{
    TheStore().loadedFrom.reset();
}

}  // namespace engine
