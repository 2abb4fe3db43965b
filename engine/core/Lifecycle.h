// Drives components through their hooks when objects are created,
// activated, deactivated, enabled, disabled and destroyed.
#pragma once

namespace engine {

class Component;
class GameObject;

class Lifecycle {
public:
    // A component was attached to an object.
    static void ComponentAdded(Component& component);
    // The object's subtree became active (or inactive) in the hierarchy.
    static void HierarchyActivated(GameObject& root);
    static void HierarchyDeactivated(GameObject& root);
    // The enabled switch of a component changed.
    static void EnabledChanged(Component& component);
    // A detached tree joined a live scene: runs the creation hooks of its
    // active components, in hierarchy order.
    static void Activate(GameObject& root);

    // Marks for destruction at the end of the frame (Destroy).
    static void RequestDestroy(GameObject& object);
    static void RequestDestroy(Component& component);
    // Puts a started component on the Update, LateUpdate and focus lists it
    // wants.
    static void JoinFrameLists(Component& component);
    // Takes a component off every per-frame list without calling hooks.
    static void Forget(Component& component);

    // Runs the destruction of an object tree or one component now.
    static void DestroyNow(GameObject& object);
    static void DestroyNow(Component& component);

    // Calls a hook, logging a failure instead of letting it escape into the
    // frame loop.
    template <class F>
    static void Guarded(F&& call);

private:
    static void Enable(Component& component);
    static void Disable(Component& component);
    static void Wake(Component& component);
    static void GuardedFailure();
};

}  // namespace engine
