// The component lifecycle, in one place.
//
// Order of hooks:
//   1. Creation. A component added to an object that is active in the
//      hierarchy of a live scene is woken at once: Awake, then OnEnable when
//      it is enabled. A component on an inactive object is woken at its
//      object's first activation. Objects outside every scene (template
//      trees) are never woken.
//   2. Activation of a subtree: depth first, parent before children, each
//      object's components in order: Awake if not yet awake, then OnEnable
//      if enabled. Instantiate and Adopt use the same walk once the whole
//      copy exists, so every copied component is awake when they return.
//   3. Start runs once per component, at the Start step of the first frame
//      after it was enabled, before its first Update. Only then does it
//      join the Update, LateUpdate and focus lists, so a component created
//      during a frame gets no hook of that frame's running pass. A focus
//      change delivered before its Start reaches it all the same.
//   4. Deactivation of a subtree or disabling a component: OnDisable for
//      each component that had OnEnable; it leaves every per-frame list.
//   5. Destruction (end of frame, or DestroyImmediate): OnDisable as in 4,
//      then the destroy tokens are cancelled, then OnDestroy for every
//      component that was awake, depth first; then every handle into the
//      tree reads null and the memory is released. A second Destroy of the
//      same object is a no-op; Destroy calls made by OnDestroy hooks are
//      queued and flushed in the same end-of-frame pass.
//   6. DestroyImmediate called from inside any of these hooks (say on its
//      own object from Awake, or on the parent from OnDestroy) would free
//      what the walk above it is still visiting; it becomes a Destroy, run
//      at the end of the frame (in the same pass when the walk is that
//      pass itself, or with the rest of the scene when it shuts down).
// A failure escaping a hook is logged at exception level; it never reaches
// the frame loop.
#include "engine/core/Lifecycle.h"

#include "engine/core/CancellationToken.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRevision.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace engine {
namespace {

std::vector<Ref<GameObject>> ChildrenSnapshot(const GameObject& object)
{
    std::vector<Ref<GameObject>> children;
    children.reserve(object.ChildCount());
    for (const auto& child : object.Children()) {
        children.emplace_back(child.get());
    }
    return children;
}

// Whether the object's components may be woken and enabled: it is active in
// a live scene and neither it nor an ancestor is being torn down. Objects
// made under a dying parent go with it and never get hooks; waking them
// would leave them in the per-frame lists after their memory is gone. The
// same holds for objects made while the scene shuts down.
bool IsAwakeable(const GameObject& object)
{
    if (!object.IsInLiveScene() || object.GetScene()->IsShuttingDown()) {
        return false;
    }
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        if (!o->ActiveSelf() || o->IsBeingDestroyed()) {
            return false;
        }
    }
    return true;
}

// How many lifecycle hooks are running, one inside another.
int g_hookDepth = 0;

struct HookScope {
    HookScope() { ++g_hookDepth; }
    ~HookScope() { --g_hookDepth; }
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;
};

template <class F>
void ForEachComponent(GameObject& object, F&& f)
{
    // By index: hooks may add components to the object while we walk it.
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        f(*object.Components()[i]);
    }
}

}  // namespace

void Lifecycle::GuardedFailure()
{
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Exception(error);
    } catch (...) {
        Log::Exception("unknown", "a non-standard exception escaped a component hook");
    }
}

template <class F>
void Lifecycle::Guarded(F&& call)
{
    const HookScope scope;
    try {
        call();
    } catch (...) {
        GuardedFailure();
    }
}

void Lifecycle::Wake(Component& component)
{
    if (component._isAwake) {
        return;
    }
    component._isAwake = true;
    Guarded([&] { component.Awake(); });
}

void Lifecycle::Enable(Component& component)
{
    GameObject& object = component.GetGameObject();
    if (component._isInLists || !component._isEnabled || !component._isAwake || component._isBeingDestroyed ||
        !IsAwakeable(object)) {
        return;
    }
    component._isInLists = true;
    Scene& scene = *object.GetScene();
    if (!component._hasStarted) {
        scene.List(DispatchKind::Start).Add(component);
    } else {
        JoinFrameLists(component);
    }
    Guarded([&] { component.OnEnable(); });
}

void Lifecycle::JoinFrameLists(Component& component)
{
    Scene& scene = *component.GetGameObject().GetScene();
    if (component._wantsUpdate) {
        scene.List(DispatchKind::Update).Add(component);
    }
    if (component._wantsLateUpdate) {
        scene.List(DispatchKind::LateUpdate).Add(component);
    }
    if (component._wantsFocus) {
        scene.List(DispatchKind::Focus).Add(component);
    }
}

void Lifecycle::Forget(Component& component)
{
    Scene* scene = component.GetGameObject().GetScene();
    if (scene == nullptr) {
        return;
    }
    for (int kind = 0; kind < 4; ++kind) {
        scene->List(static_cast<DispatchKind>(kind)).Remove(component);
    }
}

void Lifecycle::Disable(Component& component)
{
    if (!component._isInLists) {
        return;
    }
    component._isInLists = false;
    Forget(component);
    Guarded([&] { component.OnDisable(); });
}

void Lifecycle::ComponentAdded(Component& component)
{
    if (!IsAwakeable(component.GetGameObject())) {
        return;
    }
    Wake(component);
    Enable(component);
}

void Lifecycle::HierarchyActivated(GameObject& root)
{
    ENGINE_ASSERT_MAIN_THREAD();
    Ref<GameObject> handle(root);
    ForEachComponent(root, [&](Component& component) {
        if (!handle || !IsAwakeable(root) || component._isBeingDestroyed) {
            return;
        }
        Wake(component);
        Enable(component);
    });
    if (!handle || !IsAwakeable(root)) {
        return;
    }
    for (const auto& child : ChildrenSnapshot(root)) {
        if (GameObject* c = child.Get(); c != nullptr && c->ActiveSelf() && c->Parent() == &root) {
            HierarchyActivated(*c);
        }
    }
}

void Lifecycle::Activate(GameObject& root)
{
    HierarchyActivated(root);
}

void Lifecycle::HierarchyDeactivated(GameObject& root)
{
    ENGINE_ASSERT_MAIN_THREAD();
    ForEachComponent(root, [&](Component& component) { Disable(component); });
    for (const auto& child : ChildrenSnapshot(root)) {
        if (GameObject* c = child.Get(); c != nullptr && c->ActiveSelf()) {
            HierarchyDeactivated(*c);
        }
    }
}

void Lifecycle::EnabledChanged(Component& component)
{
    if (component._isEnabled) {
        Enable(component);
    } else {
        Disable(component);
    }
}

void Lifecycle::RequestDestroy(GameObject& object)
{
    if (object._isDestroying || object._isBeingDestroyed) {
        return;
    }
    object._isDestroying = true;
    if (object._scene != nullptr) {
        object._scene->QueueDestroy(object);
        return;
    }
    // Outside every scene there is no frame to wait for.
    ENGINE_ASSERT(object._parent != nullptr, "Destroy of a detached root: drop its owner instead");
    if (object._parent != nullptr) {
        DestroyNow(object);
    }
}

void Lifecycle::RequestDestroy(Component& component)
{
    if (component._isDestroying || component._isBeingDestroyed) {
        return;
    }
    component._isDestroying = true;
    if (Scene* scene = component.GetGameObject().GetScene()) {
        scene->QueueDestroy(component);
    } else {
        DestroyNow(component);
    }
}

namespace {

void MarkBeingDestroyed(GameObject& object, std::vector<GameObject*>& order)
{
    order.push_back(&object);
    for (const auto& child : object.Children()) {
        MarkBeingDestroyed(*child, order);
    }
}

}  // namespace

void Lifecycle::DestroyNow(GameObject& object)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (object._isBeingDestroyed) {
        return;
    }
    if (g_hookDepth > 0 && object._scene != nullptr) {
        RequestDestroy(object);
        return;
    }
    std::vector<GameObject*> order;
    MarkBeingDestroyed(object, order);
    const bool wasActive = object.IsInLiveScene() && object.ActiveInHierarchy();
    for (GameObject* o : order) {
        o->_isBeingDestroyed = true;
    }
    if (wasActive) {
        // Disable while the objects still count as active, as a
        // deactivation would.
        for (GameObject* o : order) {
            ForEachComponent(*o, [&](Component& component) { Disable(component); });
        }
    }
    for (GameObject* o : order) {
        ForEachComponent(*o, [&](Component& component) {
            component._isBeingDestroyed = true;
            Forget(component);
            if (component._destroySource) {
                Guarded([&] { component._destroySource->Cancel(); });
            }
        });
    }
    for (GameObject* o : order) {
        ForEachComponent(*o, [&](Component& component) {
            if (component._isAwake) {
                Guarded([&] { component.OnDestroy(); });
            }
        });
    }
    // Nothing of the tree is reachable through handles from here on.
    for (GameObject* o : order) {
        o->Unregister();
        for (const auto& component : o->Components()) {
            component->Unregister();
        }
    }
    if (GameObject* parent = object.Parent()) {
        parent->GetTransform().InvalidateBounds();
    }
    std::unique_ptr<GameObject> owned = object.DetachFromOwner();
    owned.reset();
    SceneRevision::Bump();
}

void Lifecycle::DestroyNow(Component& component)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (component._isBeingDestroyed) {
        return;
    }
    GameObject& object = component.GetGameObject();
    if (g_hookDepth > 0 && object._scene != nullptr && &component != &object.GetTransform()) {
        RequestDestroy(component);
        return;
    }
    if (&component == &object.GetTransform()) {
        Log::Error("Destroying the transform of \"" + object.Name() + "\" is not allowed; destroy the object");
        component._isDestroying = false;
        return;
    }
    Disable(component);
    component._isBeingDestroyed = true;
    Forget(component);
    if (component._destroySource) {
        Guarded([&] { component._destroySource->Cancel(); });
    }
    if (component._isAwake) {
        Guarded([&] { component.OnDestroy(); });
    }
    component.Unregister();
    auto& list = object._components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (it != list.end()) {
        list.erase(it);
    }
    object.GetTransform().InvalidateBounds();
}

}  // namespace engine
