// What the code a frame loop runs may ask of the loop itself: queue a focus
// change, add a per-frame step, end the program. The runtime implements it
// and installs itself in CoreContext, so that code above the core reaches
// the loop it runs in without depending on the runtime.
#pragma once

#include <functional>

namespace engine {

// Points of the frame at which later layers (layout, physics, rendering)
// plug in their own per-frame work.
enum class FramePhase {
    AfterInput,       // after the input snapshot, before focus notifications
    AfterUpdate,      // after the Update pass and its continuations, before tweens
    AfterLateUpdate,  // after LateUpdate and its continuations, before destruction
    EndOfFrame,       // after deferred destruction: layout and rendering
};

class FrameLoop {
public:
    using System = std::function<void()>;

    virtual ~FrameLoop() = default;

    // The application gained or lost focus; components hear of it at the
    // focus step of the next frame.
    virtual void QueueFocusChange(bool hasFocus) = 0;
    // Runs `system` at `phase` of every later frame, after the systems
    // added before it.
    virtual void AddSystem(FramePhase phase, System system) = 0;
    // Asks the host to end the program after the current frame.
    virtual void RequestQuit() = 0;

protected:
    FrameLoop() = default;
    FrameLoop(const FrameLoop&) = default;
    FrameLoop& operator=(const FrameLoop&) = default;
};

}  // namespace engine
