// Where the app's folders are: the persistent data folder (saved state, the
// save folder of delivered files, preferences) and the package's
// streaming-assets folder (files the app carries, read-only). The host sets
// both at start-up from its options; tests point them at temporary folders.
#pragma once

#include <filesystem>

namespace engine {

class Paths {
public:
    // Empty until set.
    static std::filesystem::path PersistentDataPath();
    static std::filesystem::path StreamingAssetsPath();

    static void SetPersistentDataPath(std::filesystem::path path);
    static void SetStreamingAssetsPath(std::filesystem::path path);
};

}  // namespace engine
