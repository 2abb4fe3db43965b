// What the engine's static facades reach: the scene and clock (Time, and
// GameObject::Create without an explicit scene), and the scheduler, input
// and tweens of the frame loop (the awaitables, Input, Tweens). The frame
// loop installs its own while it exists, so that the core and the folders
// the frame loop drives depend on nothing above them.
#pragma once

namespace engine {

class InputState;
class Scene;
class Scheduler;
class TimeState;
class TweenManager;

class CoreContext {
public:
    struct Binding {
        Scene* scene = nullptr;
        TimeState* time = nullptr;
        Scheduler* scheduler = nullptr;
        InputState* input = nullptr;
        TweenManager* tweens = nullptr;
    };

    // Whether a frame loop exists.
    static bool HasActive();
    // Null while no frame loop exists.
    static Scene* ActiveScene();
    static TimeState* ActiveTime();
    // These assert that a frame loop exists.
    static Scheduler& ActiveScheduler();
    static InputState& ActiveInput();
    static TweenManager& ActiveTweens();

    // Makes `*binding` current until it is uninstalled. The owner keeps the
    // binding alive until then. Bindings may be uninstalled in any order:
    // the latest one still installed is current (see CurrentStack.h).
    static void Install(const Binding* binding);
    static void Uninstall(const Binding* binding);
};

}  // namespace engine
