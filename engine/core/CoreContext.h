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

    // Makes `*binding` current until it is uninstalled. The owner keeps the
    // binding alive until then. Bindings may be uninstalled in any order:
    // the latest one still installed is current (see CurrentStack.h).
    static void Install(const Binding* binding);
    static void Uninstall(const Binding* binding);
};

}  // namespace engine
