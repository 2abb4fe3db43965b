// The key-value preference store: integers, numbers and texts under string
// keys, kept in one file ("preferences.json") in the persistent data
// folder. The file is read at the first use (again after the data folder
// changed), after the leftovers of interrupted writes beside it are
// removed, and written whole after every change through WriteFileAtomically.
// A file that cannot be read (broken, too large, too deep, not a regular
// file) is logged, naming the file and what is wrong, and replaced at the
// next write; nothing is written that the next read would refuse.
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Preferences {
public:
    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    // The stored value, or `fallback` when the key is missing or holds
    // another kind.
    static std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // The store's file in the current data folder.
    static std::filesystem::path FilePath();
    // Forgets what was read, so the next use reads the file again (tests
    // that simulate a restart).
    static void Reload();
};

}  // namespace engine
