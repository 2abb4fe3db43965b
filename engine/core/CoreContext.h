// What the engine's static facades and the code a frame loop runs reach:
// the scene and clock (Time, and GameObject::Create without an explicit
// scene), the scheduler, input and tweens of the frame loop (the awaitables,
// Input, Tweens), its main-thread executor, its overlay arbiter, and the
// loop itself (focus changes, per-frame steps, quit). The frame loop
// installs its own while it exists, so that the core and the folders the
// frame loop drives depend on nothing above them.
#pragma once

namespace engine {

class FrameLoop;
class InputState;
class MainThreadExecutor;
class OverlayArbiter;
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
        MainThreadExecutor* executor = nullptr;
        OverlayArbiter* overlays = nullptr;
        FrameLoop* loop = nullptr;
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
    static MainThreadExecutor& ActiveExecutor();
    static OverlayArbiter& ActiveOverlays();
    static FrameLoop& ActiveLoop();

    // Makes `*binding` current until it is uninstalled. The owner keeps the
    // binding alive until then. Bindings may be uninstalled in any order:
    // the latest one still installed is current (see CurrentStack.h).
    static void Install(const Binding* binding);
    static void Uninstall(const Binding* binding);
};

}  // namespace engine
