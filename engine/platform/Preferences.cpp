/*
 * Keeps preferences as one JSON object in memory and mirrors it to a file in the data folder.
 * Getters and setters reach the object through LoadedPreferences, which reads the file when none
 * was read yet or when the path has changed. A setter changes the object first and then has Save
 * write all of it, so a failed save is logged while the new value stays readable in memory. The
 * one static Store is shared without a lock.
 */
#include "engine/platform/Preferences.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/JsonFile.h"
#include "engine/platform/Paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

namespace engine {
namespace {

constexpr const char* kPreferencesFileName = "preferences.json";
// Bigger or deeper files are not ours; they are not read into memory. What
// is written is held to the same bounds.
constexpr JsonLimits kPreferencesLimits{16, 1024 * 1024};

// loadedFrom is the path the values belong to, and none means that nothing has been read or a
// reload was asked for. values must remain a JSON object, because it is searched and changed by
// key.
struct Store {
    std::optional<std::filesystem::path> loadedFrom;
    nlohmann::json values = nlohmann::json::object();
};

Store& TheStore()
{
    static Store store;
    return store;
}

// Earlier builds wrote through "preferences.json.XXXXXX" (six random
// letters or digits); a kill in the middle left those beside the file.
bool IsOldTemporaryName(const std::string& name)
{
    const std::string prefix = std::string(kPreferencesFileName) + ".";
    // The prefix has 17 characters, so only names of 23 can match, and "preferences.json" itself
    // never does.
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// What interrupted writes left beside the file goes before the first read.
void RemoveLeftovers(const std::filesystem::path& file)
{
    RemoveAtomicLeftover(file);
    std::error_code ec;
    // Names are collected first and removed after the walk, so the folder does not change under
    // the iterator.
    std::vector<std::filesystem::path> old;
    for (auto it = std::filesystem::directory_iterator(file.parent_path(), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // Has its own error code: a failed type check must not set ec, which would end the walk.
        std::error_code typeError;
        if (IsOldTemporaryName(it->path().filename().string()) && !it->is_directory(typeError)) {
            old.push_back(it->path());
        }
    }
    for (const auto& path : old) {
        std::filesystem::remove(path, ec);
    }
}

// Leaves the store holding a JSON object on each path: the one read from the file, or an empty
// one.
void LoadFrom(Store& store, const std::filesystem::path& file)
{
    // Set before anything can fail, so a broken file is read and logged once and not again at each
    // access.
    store.loadedFrom = file;
    store.values = nlohmann::json::object();
    // Without a data folder the path would be a bare file name in the working folder, so nothing
    // is looked up or removed there.
    if (Paths::PersistentDataPath().empty()) {
        return;
    }
    RemoveLeftovers(file);
    std::error_code ec;
    // The link itself is asked about, not its target, so a dangling link goes on to the reader. A
    // file that does not exist is a normal first start and is not logged.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        return;
    }
    JsonFileResult read = ReadJsonFile(file, file.string(), kPreferencesLimits);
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

// Comparing paths on each use is what notices a changed data folder. The values of the old folder
// are then dropped from memory, not carried over.
Store& LoadedPreferences()
{
    Store& store = TheStore();
    const auto file = Preferences::FilePath();
    if (!store.loadedFrom || *store.loadedFrom != file) {
        LoadFrom(store, file);
    }
    return store;
}

void Save(const Store& store)
{
    const auto file = Preferences::FilePath();
    if (Paths::PersistentDataPath().empty()) {
        Log::Error("preferences are not saved: the data folder is not set");
        return;
    }
    std::string why;
    const std::optional<std::string> text = DumpWithinJsonLimits(store.values, kPreferencesLimits, why);
    if (!text) {
        Log::ErrorFormat("{}: preferences are not saved: the file would be {}, which the next start refuses",
                         file.string(), why);
        return;
    }
    if (!WriteFileAtomically(file, *text, why)) {
        Log::ErrorFormat("{}: cannot save preferences ({})", file.string(), why);
    }
}

// The type of the value picks the JSON kind, which the getters test later. A key that exists is
// overwritten, whatever kind it held.
template <class T>
void Set(std::string_view key, T value)
{
    Store& store = LoadedPreferences();
    store.values[std::string(key)] = std::move(value);
    Save(store);
}

// The pointer leads into the store and must be used before the next change or load, which may
// destroy the value behind it.
const nlohmann::json* Find(std::string_view key)
{
    const Store& store = LoadedPreferences();
    const auto found = store.values.find(std::string(key));
    return found != store.values.end() ? &*found : nullptr;
}

}  // namespace

std::filesystem::path Preferences::FilePath()
{
    return Paths::PersistentDataPath() / kPreferencesFileName;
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
    // A number stored with a fraction part does not count as an integer: after SetFloat with 2.0,
    // GetInt gives the fallback.
    if (value == nullptr || !value->is_number_integer()) {
        return fallback;
    }
    // Read in 64 bits so that the range can be tested before narrowing: 3000000000 is above
    // INT32_MAX and gives the fallback, not a wrapped negative number.
    const auto number = value->get<std::int64_t>();
    if (number < INT32_MIN || number > INT32_MAX) {
        return fallback;
    }
    return static_cast<std::int32_t>(number);
}

// Takes integers too, so a value stored by SetInt can be read as a float, though not the other way
// round.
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

// True for a value of any kind, so a getter may still return its fallback for a key that is
// present.
bool Preferences::HasKey(std::string_view key)
{
    return Find(key) != nullptr;
}

void Preferences::DeleteKey(std::string_view key)
{
    Store& store = LoadedPreferences();
    // A key that was not there changes nothing, so the file is not written again.
    if (store.values.erase(std::string(key)) > 0) {
        Save(store);
    }
}

void Preferences::DeleteAll()
{
    Store& store = LoadedPreferences();
    store.values = nlohmann::json::object();
    Save(store);
}

// Clearing the path is enough: the next LoadedPreferences finds no match and loads again. The old
// values stay in memory until then.
void Preferences::Reload()
{
    TheStore().loadedFrom.reset();
}

}  // namespace engine
