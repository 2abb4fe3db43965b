// A JSON picture of a live or template tree, for tests, scripts and bug
// reports: each object's name, active switches and layer, its components
// with their type names and reflected fields, and its children.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>

namespace engine {

class GameObject;
class Scene;

struct DumpOptions {
    // Adds keys of its own to each object's entry (the host adds screen
    // rects).
    std::function<void(const GameObject& object, nlohmann::json& entry)> extra;
};

// {"name", "activeSelf", "activeInHierarchy", "layer",
//  "components": [{"type", "enabled", "fields": {...}}], "children": [...]}.
// Handles inside the dumped tree are paths from its root.
nlohmann::json DumpTree(const GameObject& root, const DumpOptions& options = {});
// {"name": <scene name>, "roots": [<DumpTree of each root>]}; handles are
// paths from the root they point into.
nlohmann::json DumpScene(const Scene& scene, const DumpOptions& options = {});

}  // namespace engine
