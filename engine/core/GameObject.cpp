/*
 * Keeps the scene tree: which parent or scene owns an object, which components it carries, and
 * when its activity changes. Ownership is a unique_ptr in the parent's _children or the scene's
 * _roots, while _parent and _scene are plain back pointers that have to change together with those
 * lists. A new object starts as a detached root, Adopt links it into a tree, and SetParent moves
 * it from then on. Activation is passed to Lifecycle once the object is linked in its new place.
 */
#include "engine/core/GameObject.h"

#include "engine/core/CoreContext.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRevision.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(std::string name) : _name(std::move(name))
{
    auto transform = std::make_unique<Transform>();
    // Set before Attach, which then sees the same pointer and appends instead of replacing. This
    // puts the transform at the front of _components, where a later replacement expects it.
    _transform = transform.get();
    Attach(std::move(transform));
}

GameObject::~GameObject()
{
    // Children first, then components, so that every handle into the tree
    // reads null before any memory of it is released.
    Unregister();
    for (auto& component : _components) {
        component->Unregister();
    }
    _children.clear();
    _components.clear();
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name)
{
    return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

GameObject& GameObject::Create(std::string name, GameObject* parent, Scene* scene)
{
    return Adopt(CreateDetached(std::move(name)), parent, scene);
}

GameObject& GameObject::Adopt(std::unique_ptr<GameObject> detached, GameObject* parent, Scene* scene)
{
    ENGINE_ASSERT(detached != nullptr, "Adopt needs an object");
    ENGINE_ASSERT(detached->_parent == nullptr && detached->_scene == nullptr, "Adopt takes a detached root");
    // The reference stays valid after the moves below, since they hand over the pointer and leave
    // the object where it is.
    GameObject& object = *detached;
    if (parent != nullptr) {
        object._parent = parent;
        parent->_children.push_back(std::move(detached));
        object.SetSceneRecursive(parent->_scene);
    } else {
        if (scene == nullptr) {
            scene = CoreContext::ActiveScene();
            ENGINE_ASSERT(scene != nullptr, "no engine runtime exists");
        }
        scene->_roots.push_back(std::move(detached));
        object.SetSceneRecursive(scene);
    }
    SceneRevision::Bump();
    object._transform->MarkShapeChanged();
    // Under a parent that has no scene itself, _scene is null here and nothing is activated.
    if (object.IsInLiveScene() && object.ActiveInHierarchy()) {
        Lifecycle::Activate(object);
    }
    return object;
}

bool GameObject::ActiveInHierarchy() const
{
    for (const GameObject* o = this; o != nullptr; o = o->_parent) {
        if (!o->_isActiveSelf) {
            return false;
        }
    }
    return true;
}

bool GameObject::IsInLiveScene() const
{
    return _scene != nullptr;
}

void GameObject::SetActive(bool active)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (active == _isActiveSelf) {
        return;
    }
    // Activity is compared before and after the flag flips. Under an inactive parent both are
    // false, so the flag is stored but Lifecycle hears nothing.
    const bool wasActive = ActiveInHierarchy();
    _isActiveSelf = active;
    SceneRevision::Bump();
    _transform->InvalidateBounds();
    const bool isActive = ActiveInHierarchy();
    if (!IsInLiveScene() || wasActive == isActive || _isBeingDestroyed) {
        return;
    }
    if (isActive) {
        Lifecycle::HierarchyActivated(*this);
    } else {
        Lifecycle::HierarchyDeactivated(*this);
    }
}

GameObject* GameObject::Child(std::size_t index) const
{
    return index < _children.size() ? _children[index].get() : nullptr;
}

// Walks one segment at a time, relative to this object: "../Panel//Title" goes to the parent, its
// child Panel, skips the empty segment, then takes Title. An empty path gives this object,
// stepping above a root gives null, and the first of several children with the same name wins.
GameObject* GameObject::Find(std::string_view path) const
{
    const GameObject* current = this;
    while (!path.empty() && current != nullptr) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            current = current->_parent;
            continue;
        }
        const GameObject* next = nullptr;
        for (const auto& child : current->_children) {
            if (child->_name == name) {
                next = child.get();
                break;
            }
        }
        current = next;
    }
    return const_cast<GameObject*>(current);
}

// Built from the leaf upwards: "Title", "Panel/Title", "Root/Panel/Title". The root's own name is
// included, so Find called on that root would look for a child named Root.
std::string GameObject::Path() const
{
    std::string path = _name;
    for (const GameObject* o = _parent; o != nullptr; o = o->_parent) {
        path.insert(0, 1, '/').insert(0, o->_name);
    }
    return path;
}

// Hands the owning pointer to the caller, or null when no list holds the object. _scene keeps its
// old value until the caller sets a new one.
std::unique_ptr<GameObject> GameObject::DetachFromOwner()
{
    auto take = [this](std::vector<std::unique_ptr<GameObject>>& list) -> std::unique_ptr<GameObject> {
        auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
        if (it == list.end()) {
            return nullptr;
        }
        auto owned = std::move(*it);
        list.erase(it);
        return owned;
    };
    std::unique_ptr<GameObject> owned;
    if (_parent != nullptr) {
        owned = take(_parent->_children);
    } else if (_scene != nullptr) {
        owned = take(_scene->_roots);
    }
    _parent = nullptr;
    return owned;
}

void GameObject::SetParent(GameObject* parent)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (parent == _parent && (parent != nullptr || _scene != nullptr)) {
        return;
    }
    // Reaching this object on the way up means the new parent lies inside its own subtree. That is
    // refused before anything has changed.
    for (const GameObject* p = parent; p != nullptr; p = p->_parent) {
        ENGINE_ASSERT(p != this, "an object cannot become its own descendant");
        if (p == this) {
            return;
        }
    }
    // Sampled before DetachFromOwner, which clears the _parent link that ActiveInHierarchy
    // follows.
    const bool wasLive = IsInLiveScene();
    const bool wasActive = wasLive && ActiveInHierarchy();
    GameObject* previousParent = _parent;
    Scene* targetScene = parent != nullptr ? parent->_scene : _scene;
    if (targetScene == nullptr) {
        targetScene = CoreContext::ActiveScene();
    }
    // From here until the push into the new list, this local is the sole owner; leaving in between
    // would destroy the object.
    std::unique_ptr<GameObject> owned = DetachFromOwner();
    ENGINE_ASSERT(owned != nullptr, "SetParent on a detached root; use Adopt");
    if (!owned) {
        return;
    }
    if (wasActive) {
        // Deactivate under the old parent first when the move turns it off.
        const bool willBeActive =
            _isActiveSelf && (parent == nullptr || parent->ActiveInHierarchy()) && targetScene != nullptr;
        if (!willBeActive) {
            _parent = nullptr;
            Lifecycle::HierarchyDeactivated(*this);
        }
    }
    if (parent != nullptr) {
        _parent = parent;
        parent->_children.push_back(std::move(owned));
    } else {
        targetScene->_roots.push_back(std::move(owned));
    }
    SetSceneRecursive(targetScene);
    SceneRevision::BumpAncestry();
    _transform->OnHierarchyMoved(previousParent);
    // A subtree that was active and stays active gets no Lifecycle call for the move.
    const bool isActive = IsInLiveScene() && ActiveInHierarchy();
    if (isActive && !wasActive) {
        Lifecycle::Activate(*this);
    }
}

int GameObject::SiblingIndex() const
{
    // A detached root falls back to its own children, which cannot contain it, so the result is
    // -1.
    const auto& list = _parent != nullptr ? _parent->_children : (_scene != nullptr ? _scene->_roots : _children);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void GameObject::SetSiblingIndex(int index)
{
    auto* list = _parent != nullptr ? &_parent->_children : (_scene != nullptr ? &_scene->_roots : nullptr);
    if (list == nullptr) {
        return;
    }
    const int current = SiblingIndex();
    if (current < 0) {
        return;
    }
    auto owned = std::move((*list)[static_cast<std::size_t>(current)]);
    list->erase(list->begin() + current);
    // The index counts positions after removal. In A B C D, moving A to 2 leaves B C D and gives B
    // C A D; 9 is clamped to 3, the end, and a negative index to 0.
    const auto target = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list->size())));
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(target), std::move(owned));
    if (static_cast<int>(target) != current) {
        _transform->OnHierarchyMoved(_parent);
    }
}

void GameObject::SetSceneRecursive(Scene* scene)
{
    _scene = scene;
    for (auto& child : _children) {
        child->SetSceneRecursive(scene);
    }
}

void GameObject::Attach(std::unique_ptr<Component> component)
{
    ENGINE_ASSERT_MAIN_THREAD();
    component->_gameObject = this;
    Component& ref = *component;
    if (auto* transform = dynamic_cast<Transform*>(&ref);
        transform != nullptr && _transform != nullptr && transform != _transform) {
        // A richer transform replaces the plain one in the transform slot.
        transform->CopyPlacementFrom(*_transform);
        // The assignment below destroys the old transform, so its placement is copied and
        // Lifecycle and the handles let go of it first. Reusing the front slot keeps the transform
        // first.
        Lifecycle::Forget(*_components.front());
        _components.front()->Unregister();
        _components.front() = std::move(component);
        _transform = transform;
    } else {
        _components.push_back(std::move(component));
    }
    if (_transform != nullptr) {
        _transform->InvalidateBounds();
    }
    // Comes last, when the component has its owner and its place in the list.
    Lifecycle::ComponentAdded(ref);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component)
{
    Component& ref = *component;
    Attach(std::move(component));
    return ref;
}

// None of the destroy functions from here on unlinks anything itself; the owner lists and
// components are left to Lifecycle.
void Destroy(GameObject& object)
{
    Lifecycle::RequestDestroy(object);
}
void Destroy(Component& component)
{
    Lifecycle::RequestDestroy(component);
}
void DestroyImmediate(GameObject& object)
{
    Lifecycle::DestroyNow(object);
}
void DestroyImmediate(Component& component)
{
    Lifecycle::DestroyNow(component);
}

}  // namespace engine
