/*
 * Finds a scene file by name or path and loads it through LoadSceneFileAt. Load checks the name,
 * builds the path with FileFor and hands over to LoadFile; both report failure as false with
 * `error` filled in.
 */
#include "engine/host/SceneLoader.h"

#include "engine/data/SceneFile.h"

#include <fmt/format.h>

namespace engine {

std::filesystem::path SceneLoader::FileFor(std::string_view name, const std::filesystem::path& contentDir)
{
    return contentDir / "Scenes" / (std::string(name) + ".json");
}

bool SceneLoader::Load(std::string_view name, const std::filesystem::path& contentDir, std::string& error)
{
    // The name becomes part of a path, so separators and dot names could lead out of the Scenes
    // folder.
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name == "." || name == "..") {
        error = fmt::format("'{}' is not a scene name", name);
        return false;
    }
    const std::filesystem::path file = FileFor(name, contentDir);
    std::error_code ec;
    // LoadFile tests this again, but here the message can give the scene's name.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = fmt::format("no scene named '{}' ({} does not exist)", name, file.string());
        return false;
    }
    return LoadFile(file, error);
}

bool SceneLoader::LoadFile(const std::filesystem::path& file, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = fmt::format("{}: {}", file.string(),
                            std::filesystem::exists(file, ec) ? "is not a scene file" : "no such scene file");
        return false;
    }
    // An empty result is how a failed load shows.
    if (LoadSceneFileAt(file).empty()) {
        error = fmt::format("the scene {} could not be loaded (see the errors above)", file.string());
        return false;
    }
    return true;
}

}  // namespace engine
