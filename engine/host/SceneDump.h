// The live scene as JSON, for the script tool's `dump` and for people
// reading a test failure: engine/data's tree dump (objects, activity,
// components and their fields) with, for each object, its path, screen
// rectangle, visibility and label text, and a top-level list of every
// visible label text in hierarchy order.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {

class Scene;

class SceneDump {
public:
    // {"screen": {...}, "frame", "time", "texts": [...], "name", "roots": [...]}.
    static nlohmann::json Dump(const Scene& scene);
};

}  // namespace engine
