// The user's settings of the desktop program, one JSON object in
// "settings.json" in the persistent data folder, for example
//     {"hostGameCommand": ["/opt/blockgame/bin/blockgame", "--open"],
//      "storeHost": "https://store.example.org"}
// read at the first use (again after the data folder changed). A missing
// file means defaults; a broken file, or a value of the wrong kind, is
// logged naming the file and the key, and the default is used. Values set
// here for the run (scripts, tests) take precedence over the file.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Settings {
public:
    static std::optional<std::string> String(std::string_view key);
    static std::optional<std::vector<std::string>> StringList(std::string_view key);
    static std::optional<bool> Bool(std::string_view key);
    // A finite number within [least, most]; anything else is logged and
    // reads as unset.
    static std::optional<double> Number(std::string_view key, double least, double most);
    // A whole number within [min, max]; anything else is logged and gives
    // the default (nothing).
    static std::optional<std::int64_t> Integer(std::string_view key, std::int64_t min, std::int64_t max);

    static void OverrideString(std::string_view key, std::string value);
    static void OverrideStringList(std::string_view key, const std::vector<std::string>& value);
    static void OverrideBool(std::string_view key, bool value);
    static void OverrideNumber(std::string_view key, double value);
    static void OverrideInteger(std::string_view key, std::int64_t value);
    // Whether the file is there but could not be read as settings (broken
    // JSON, too large or deep, not an object), so that the defaults are in
    // use. Reads the file when it was not read yet.
    static bool IsFileDamaged();

    // Drops the overrides and what was read.
    static void Reset();
};

}  // namespace engine
