// Puts a scene from the content folder (content/Scenes/NAME.json), or from a
// scene file anywhere, into the current runtime's scene. Its templates and assets come from the current
// resource cache.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class SceneLoader {
public:
    // The file a scene name stands for.
    static std::filesystem::path FileFor(std::string_view name, const std::filesystem::path& contentDir);
    // False with `error` naming the scene file and what is wrong (the
    // details of a broken file are in the log).
    static bool Load(std::string_view name, const std::filesystem::path& contentDir, std::string& error);
    // The same for a scene file given by its path.
    static bool LoadFile(const std::filesystem::path& file, std::string& error);
};

}  // namespace engine
