// The scene and clock that the core's static facades reach: Time, and
// GameObject::Create without an explicit scene. The frame loop above the core
// installs its own while it exists, so the core depends on nothing above it.
#pragma once

namespace engine {

class Scene;
class TimeState;

class CoreContext {
public:
    struct Binding {
        Scene* scene = nullptr;
        TimeState* time = nullptr;
    };

    // Null while no frame loop exists.
    static Scene* ActiveScene();
    static TimeState* ActiveTime();

    // Makes `binding` current and returns the one it replaced, for the owner
    // to put back when it goes.
    static Binding Install(Binding binding);
};

}  // namespace engine
