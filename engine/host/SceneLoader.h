// Puts the named scene into the current runtime's scene.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class SceneLoader {
public:
    // False with `error` naming the scene and what is wrong.
    static bool Load(std::string_view name, const std::filesystem::path& contentDir, std::string& error);
};

}  // namespace engine
