// The interface through which components hear that a box collider on their
// object started or stopped touching another one.
#pragma once

namespace engine {

class BoxCollider;

// Implemented by components (next to Component as a second base). Both
// objects of a pair hear of it: each side's handlers get the other side's
// collider. Every start is followed by exactly one stop, which also comes
// when either collider is disabled, its object is deactivated or destroyed;
// during a stop caused by destruction, `other` is still valid but must not be
// kept (hold a Ref<BoxCollider> if anything).
class ICollisionHandler {
public:
    virtual void OnCollisionEnter(BoxCollider& other) = 0;
    virtual void OnCollisionExit(BoxCollider& other) = 0;

protected:
    ~ICollisionHandler() = default;
};

}  // namespace engine
