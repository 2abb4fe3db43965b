// The live object tree as JSON, for the script tool's `dump` and for
// people reading a test failure: every object with its activity, screen
// rectangle and visibility, its components with their fields, and label
// texts (also gathered into a top-level list of the visible ones).
#pragma once

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class Scene;

class SceneDump {
public:
    static nlohmann::json Dump(const Scene& scene);
    static nlohmann::json DumpObject(const GameObject& object);
};

}  // namespace engine
