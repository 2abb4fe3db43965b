// Scene files: templates whose roots go straight into the live scene.
//
// A scene file is a JSON file under the resources folder, either a single
// template node or {"roots": [<node>, ...]}. With several roots, handle
// paths start with a root's name ("Canvas/Main/Content"). Scene files are
// not cached: each load builds fresh objects.
#pragma once

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Builds the file's roots and adopts each into the runtime's scene, in
// order, running their creation hooks. Returns the placed roots, or nothing
// (with the errors logged) when the file is missing or has errors.
std::vector<GameObject*> LoadSceneFile(std::string_view path);

}  // namespace engine
