// Scene files: templates whose roots go straight into the live scene.
//
// A scene file is a JSON file under the resources folder, either a single
// template node or {"roots": [<node>, ...]}. With several roots, handle
// paths start with a root's name ("Canvas/Main/Content"). Scene files are
// not cached: each load builds fresh objects.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Builds the file's roots and adopts each into the runtime's scene, in
// order, running their creation hooks. Returns the placed roots, or nothing
// (with the errors logged) when the file is missing or has errors.
std::vector<GameObject*> LoadSceneFile(std::string_view path);
// The same for a scene file kept outside the resources folder (the host's
// content/Scenes); the templates and assets it refers to still come from
// the current cache.
std::vector<GameObject*> LoadSceneFileAt(const std::filesystem::path& file);

}  // namespace engine
