/*
 * Answers typed lookups of settings by key from one process-wide state, which holds the values
 * overridden for the run and the JSON object last read from the data folder. Each getter goes
 * through Find, which tries the overrides first and then the file, reading it when its path
 * differs from the one last read. The getter then checks the kind of the value, and its range
 * where one is given, and returns nothing after logging a misfit. Overrides are stored as JSON
 * too, so they pass the same checks as values from the file.
 */
#include "engine/platform/Settings.h"

#include "engine/core/Log.h"
#include "engine/platform/JsonFile.h"
#include "engine/platform/Paths.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>

namespace engine {
namespace {

constexpr const char* kSettingsFileName = "settings.json";
constexpr JsonLimits kSettingsLimits{16, 256 * 1024};

struct SettingsState {
    std::optional<std::filesystem::path> loadedFrom;
    nlohmann::json file = nlohmann::json::object();
    bool isDamaged = false;
    std::map<std::string, nlohmann::json, std::less<>> overrides;
};

SettingsState& TheSettings()
{
    static SettingsState state;
    return state;
}

void Load(SettingsState& state, const std::filesystem::path& path)
{
    // Recorded before anything can fail, so a broken file is logged once here and later lookups at
    // the same path don't read it again.
    state.loadedFrom = path;
    state.file = nlohmann::json::object();
    state.isDamaged = false;
    std::error_code ec;
    // symlink_status does not follow a link, so a dangling link counts as present and goes on to
    // the read. A file that isn't there ends here, with defaults and no damage.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        return;
    }
    JsonFileResult read = ReadJsonFile(path, path.string(), kSettingsLimits);
    if (!read.value) {
        Log::ErrorFormat("{}; using the default settings", read.error);
        state.isDamaged = true;
        return;
    }
    if (!read.value->is_object()) {
        Log::ErrorFormat("{}: expected a JSON object of settings, not {}; using the default settings", path.string(),
                         JsonExcerpt(*read.value));
        state.isDamaged = true;
        return;
    }
    state.file = std::move(*read.value);
}

// The file of the current data folder, read when it was not yet.
SettingsState& LoadedSettings()
{
    SettingsState& state = TheSettings();
    const auto path = Paths::PersistentDataPath() / kSettingsFileName;
    // A changed data folder gives another path and so a fresh read; the overrides stay, since Load
    // leaves them alone. Edits to the file at the same path go unseen until Reset.
    if (!state.loadedFrom || *state.loadedFrom != path) {
        Load(state, path);
    }
    return state;
}

// The value for `key` and where it came from, for messages.
const nlohmann::json* Find(std::string_view key, std::string& origin)
{
    // The pointer returned reaches into this shared state, so it holds only until that override is
    // replaced, the file is read again or Reset runs.
    SettingsState& state = TheSettings();
    if (const auto found = state.overrides.find(key); found != state.overrides.end()) {
        origin = "the run's settings";
        return &found->second;
    }
    LoadedSettings();
    const auto found = state.file.find(std::string(key));
    if (found == state.file.end()) {
        return nullptr;
    }
    origin = state.loadedFrom->string();
    return &*found;
}

}  // namespace

std::optional<std::string> Settings::String(std::string_view key)
{
    std::string origin;
    const nlohmann::json* value = Find(key, origin);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        Log::ErrorFormat("{}: setting \"{}\" must be a text; using the default", origin, key);
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<std::vector<std::string>> Settings::StringList(std::string_view key)
{
    std::string origin;
    const nlohmann::json* value = Find(key, origin);
    if (value == nullptr) {
        return std::nullopt;
    }
    // An empty list is a value of its own (for the host game: nothing opens files).
    bool isList = value->is_array();
    if (isList) {
        for (const auto& word : *value) {
            isList = isList && word.is_string() && !word.get<std::string>().empty();
        }
    }
    if (!isList) {
        Log::ErrorFormat("{}: setting \"{}\" must be a list of non-empty texts; using the default", origin, key);
        return std::nullopt;
    }
    return value->get<std::vector<std::string>>();
}

std::optional<bool> Settings::Bool(std::string_view key)
{
    std::string origin;
    const nlohmann::json* value = Find(key, origin);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_boolean()) {
        Log::ErrorFormat("{}: setting \"{}\" must be true or false; using the default", origin, key);
        return std::nullopt;
    }
    return value->get<bool>();
}

std::optional<double> Settings::Number(std::string_view key, double least, double most)
{
    std::string origin;
    const nlohmann::json* value = Find(key, origin);
    if (value == nullptr) {
        return std::nullopt;
    }
    // The 0.0 only stands in for a value that is no number, on which get would throw; the test
    // below rejects it by kind, even when 0 lies in the range.
    const double number = value->is_number() ? value->get<double>() : 0.0;
    if (!value->is_number() || !std::isfinite(number) || number < least || number > most) {
        Log::ErrorFormat("{}: setting \"{}\" must be a number from {} to {}; using the default", origin, key, least,
                         most);
        return std::nullopt;
    }
    return number;
}

std::optional<std::int64_t> Settings::Integer(std::string_view key, std::int64_t min, std::int64_t max)
{
    std::string origin;
    const nlohmann::json* value = Find(key, origin);
    if (value == nullptr) {
        return std::nullopt;
    }
    // Accepts a float without a fraction, such as 3.0 or a whole value given to OverrideNumber.
    // The bound lies below 2^53 (about 9.007e15), where a double holds each whole number exactly,
    // so the cast further down loses nothing.
    const bool isWhole =
        value->is_number_integer() ||
        (value->is_number_float() && std::isfinite(value->get<double>()) &&
         value->get<double>() == std::floor(value->get<double>()) && std::fabs(value->get<double>()) < 9.0e15);
    if (!isWhole) {
        Log::ErrorFormat("{}: setting \"{}\" must be a whole number; using the default", origin, key);
        return std::nullopt;
    }
    std::int64_t number = 0;
    // is_number_integer holds for unsigned values too, so this case has to come first. With max
    // 100, a value of 5000 becomes 101, just outside the range, and the check below rejects it.
    if (value->is_number_unsigned()) {
        const auto unsignedNumber = value->get<std::uint64_t>();
        number = unsignedNumber > static_cast<std::uint64_t>(max) ? max + (max < INT64_MAX ? 1 : 0)
                                                                  : static_cast<std::int64_t>(unsignedNumber);
    } else if (value->is_number_integer()) {
        number = value->get<std::int64_t>();
    } else {
        number = static_cast<std::int64_t>(value->get<double>());
    }
    if (number < min || number > max) {
        Log::ErrorFormat("{}: setting \"{}\" is {}, outside {}..{}; using the default", origin, key,
                         value->dump().substr(0, 24), min, max);
        return std::nullopt;
    }
    return number;
}

void Settings::OverrideBool(std::string_view key, bool value)
{
    TheSettings().overrides[std::string(key)] = value;
}

void Settings::OverrideNumber(std::string_view key, double value)
{
    TheSettings().overrides[std::string(key)] = value;
}

void Settings::OverrideInteger(std::string_view key, std::int64_t value)
{
    TheSettings().overrides[std::string(key)] = value;
}

void Settings::OverrideString(std::string_view key, std::string value)
{
    TheSettings().overrides[std::string(key)] = std::move(value);
}

void Settings::OverrideStringList(std::string_view key, const std::vector<std::string>& value)
{
    TheSettings().overrides[std::string(key)] = value;
}

bool Settings::IsFileDamaged()
{
    return LoadedSettings().isDamaged;
}

void Settings::Reset()
{
    // Also clears `loadedFrom`, so the next lookup that no override answers reads the file again.
    TheSettings() = SettingsState{};
}

}  // namespace engine
