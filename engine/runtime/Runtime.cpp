// The frame loop. One frame runs these steps, in this order:
//   1. advance time (scaled and unscaled delta, game clock, real clock)
//   2. input snapshot (keys and pointer "went down this frame")
//      -> systems of FramePhase::AfterInput
//   3. focus notifications (OnApplicationFocus), as queued by the host
//   4. drain the main-thread executor (work posted from other threads)
//   5. Start for components enabled since the last frame
//   6. Update
//   7. continuations of the update timing (next-frame waits, due delays,
//      satisfied conditions)
//      -> systems of FramePhase::AfterUpdate
//   8. tween update (scaled delta)
//   9. LateUpdate
//  10. continuations of the late timing (after-updates waits)
//      -> systems of FramePhase::AfterLateUpdate
//  11. deferred destruction (Destroy calls of this frame)
//      -> systems of FramePhase::EndOfFrame (layout, rendering)
// No step lets a failure escape: hooks, continuations and posted actions
// log theirs.
#include "engine/runtime/Runtime.h"

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/CoreContext.h"
#include "engine/core/CurrentStack.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

#include <cmath>

namespace engine {
namespace {
CurrentStack<Runtime> g_runtimes;

template <class F>
void Guard(F&& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        Log::Exception(error);
    } catch (...) {
        Log::Exception("unknown", "a non-standard exception escaped the frame loop");
    }
}
}  // namespace

Runtime::Runtime(RuntimeOptions options) : _time(options.clock, options.step), _systems(4)
{
    MainThread::Bind();
    g_runtimes.Push(this);
    _scene = std::make_unique<Scene>();
    _context = CoreContext::Binding{_scene.get(), &_time, &_scheduler, &_input, &_tweens, &_executor, &_overlays, this};
    CoreContext::Install(&_context);
}

Runtime::~Runtime()
{
    // Work posted from other threads from here on is dropped, and no
    // overlay shows while the scene goes.
    _executor.Close();
    _overlays.Close();
    // The scene goes first, while scheduler and tweens still exist for its
    // destruction hooks; then waiting coroutines unwind as cancelled. The
    // scene stays reachable while it shuts down (a destruction hook may
    // still look it up); what those hooks create gets no hooks of its own.
    _scene->Shutdown();
    _scene.reset();
    _tweens.KillAll();
    _scheduler.CancelAll();
    CoreContext::Uninstall(&_context);
    g_runtimes.Remove(this);
}

Runtime& Runtime::Current()
{
    Runtime* current = g_runtimes.Current();
    ENGINE_ASSERT(current != nullptr, "no engine runtime exists");
    return *current;
}

bool Runtime::HasCurrent()
{
    return g_runtimes.Current() != nullptr;
}

void Runtime::AddSystem(FramePhase phase, System system)
{
    _systems[static_cast<std::size_t>(phase)].push_back(std::move(system));
}

void Runtime::RunPhase(FramePhase phase)
{
    for (auto& system : _systems[static_cast<std::size_t>(phase)]) {
        Guard(system);
    }
}

void Runtime::QueueFocusChange(bool hasFocus)
{
    _pendingFocus.push_back(hasFocus);
}

void Runtime::DeliverFocus()
{
    auto pending = std::move(_pendingFocus);
    _pendingFocus.clear();
    // Components enabled since the last frame wait in the Start list and are
    // not in the focus list yet; they are enabled and active all the same,
    // so they hear of the change too, after the started ones.
    for (bool hasFocus : pending) {
        _scene->List(DispatchKind::Focus).ForEach([&](Component& component) {
            Guard([&] { component.OnApplicationFocus(hasFocus); });
        });
        _scene->List(DispatchKind::Start).ForEach([&](Component& component) {
            if (component._wantsFocus) {
                Guard([&] { component.OnApplicationFocus(hasFocus); });
            }
        });
    }
}

void Runtime::RunStarts()
{
    Scene& scene = *_scene;
    scene.List(DispatchKind::Start).ForEach([&](Component& component) {
        scene.List(DispatchKind::Start).Remove(component);
        if (component._hasStarted) {
            return;
        }
        component._hasStarted = true;
        const Ref<Component> alive(component);
        Guard([&] { component.Start(); });
        // Start may have disabled or destroyed it (DestroyImmediate frees it).
        if (!alive || !component._isInLists || component._isBeingDestroyed) {
            return;
        }
        Lifecycle::JoinFrameLists(component);
    });
}

void Runtime::RunUpdates()
{
    _scene->List(DispatchKind::Update).ForEach([](Component& component) { Guard([&] { component.Update(); }); });
}

void Runtime::RunLateUpdates()
{
    _scene->List(DispatchKind::LateUpdate).ForEach([](Component& component) {
        Guard([&] { component.LateUpdate(); });
    });
}

void Runtime::Frame()
{
    ENGINE_ASSERT_MAIN_THREAD();
    ENGINE_ASSERT(g_runtimes.Current() == this, "Frame() on a runtime that is not current");
    _time.Advance();
    _scheduler.SetFrame(_time.FrameCount());
    _input.TakeSnapshot();
    RunPhase(FramePhase::AfterInput);
    DeliverFocus();
    _executor.Drain();
    RunStarts();
    RunUpdates();
    _scheduler.Drain(Timing::Update, _time);
    RunPhase(FramePhase::AfterUpdate);
    Guard([&] { _tweens.Update(_time.DeltaTime()); });
    RunLateUpdates();
    _scheduler.Drain(Timing::Late, _time);
    RunPhase(FramePhase::AfterLateUpdate);
    _scene->FlushDestroyed();
    RunPhase(FramePhase::EndOfFrame);
}

void Runtime::RunFrames(int count)
{
    for (int i = 0; i < count; ++i) {
        Frame();
    }
}

void Runtime::RunFor(double seconds)
{
    const double end = _time.RealtimeSinceStartup() + seconds - 1e-9;
    while (_time.RealtimeSinceStartup() < end) {
        Frame();
    }
}

bool Runtime::RunUntil(const std::function<bool()>& done, int maxFrames)
{
    for (int i = 0; i < maxFrames && !done(); ++i) {
        Frame();
    }
    return done();
}

void Runtime::ClearScene()
{
    _scene->DestroyUnkept();
}

}  // namespace engine
