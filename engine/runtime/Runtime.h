// The engine instance: the scene, time, input, the main-thread scheduler and
// executor, the tweens, and the frame loop that drives them all.
//
// One runtime is current at a time (the host's, or a test's): the one made
// last and still alive; runtimes may be destroyed in any order
// (CurrentStack.h). Components reach it through the static facades (Time,
// Input, Tweens, awaitables).
#pragma once

#include "engine/async/MainThreadExecutor.h"
#include "engine/async/Scheduler.h"
#include "engine/core/CoreContext.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/runtime/OverlayArbiter.h"
#include "engine/tween/TweenManager.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

struct RuntimeOptions {
    ClockMode clock = ClockMode::Simulated;
    double step = 1.0 / 60.0;
};

class Runtime final : public FrameLoop {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime() override;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    Scene& GetScene() { return *_scene; }
    TimeState& GetTime() { return _time; }
    const TimeState& GetTime() const { return _time; }
    InputState& GetInput() { return _input; }
    Scheduler& GetScheduler() { return _scheduler; }
    MainThreadExecutor& GetExecutor() { return _executor; }
    TweenManager& GetTweens() { return _tweens; }
    // Who may cover the app now: one overlay at a time.
    OverlayArbiter& GetOverlays() { return _overlays; }

    // Runs one frame; see Runtime.cpp for the order of its steps.
    void Frame();
    void RunFrames(int count);
    // Runs frames until `seconds` of unscaled time have passed.
    void RunFor(double seconds);
    // Runs frames until `done` holds or `maxFrames` have run; returns done().
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 100000);

    void QueueFocusChange(bool hasFocus) override;
    void AddSystem(FramePhase phase, System system) override;
    void RequestQuit() override { _isQuitRequested = true; }
    bool IsQuitRequested() const { return _isQuitRequested; }

    // Replaces the scene's content: every root not kept across scenes is
    // destroyed at the end of this frame.
    void ClearScene();

private:
    void RunPhase(FramePhase phase);
    void DeliverFocus();
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();

    CoreContext::Binding _context;
    TimeState _time;
    InputState _input;
    MainThreadExecutor _executor;
    Scheduler _scheduler;
    TweenManager _tweens;
    OverlayArbiter _overlays;
    std::unique_ptr<Scene> _scene;
    std::vector<bool> _pendingFocus;
    bool _isQuitRequested = false;
    std::vector<std::vector<System>> _systems;
};

}  // namespace engine
