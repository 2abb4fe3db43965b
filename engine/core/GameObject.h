// A scene object: a name, an active switch, a layer, an ordered list of
// children it owns, one transform and the components it owns.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;
class Transform;

class GameObject final : public Object {
public:
    // Creates an object with a plain transform. With a parent it becomes the
    // parent's last child; without one it becomes a root of `scene` (the
    // runtime's scene when that is null too).
    static GameObject& Create(std::string name, GameObject* parent = nullptr, Scene* scene = nullptr);
    // An object outside every scene: template and asset trees live like this
    // and never receive hooks.
    static std::unique_ptr<GameObject> CreateDetached(std::string name);
    // Places a detached tree under `parent` (or as a root of `scene`, the
    // runtime's scene when null) as the last child, and runs the creation
    // hooks of its active components before returning.
    static GameObject& Adopt(std::unique_ptr<GameObject> detached, GameObject* parent, Scene* scene = nullptr);

    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    bool ActiveSelf() const { return _isActiveSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    // Hierarchy.
    GameObject* Parent() const { return _parent; }
    std::size_t ChildCount() const { return _children.size(); }
    GameObject* Child(std::size_t index) const;
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }
    // Finds a descendant by a slash-separated path of names ("Content/List").
    GameObject* Find(std::string_view path) const;
    // Moves the object under `parent` (or to the scene's roots when null) as
    // the last child, keeping its local placement.
    void SetParent(GameObject* parent);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // Slash-separated names from the root down to this object.
    std::string Path() const;

    Scene* GetScene() const { return _scene; }
    bool IsInLiveScene() const;

    // Components.
    Transform& GetTransform() const { return *_transform; }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // Adds an already constructed component (the type registry uses it).
    Component& AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const
    {
        for (const auto& component : _components) {
            if (auto* typed = component->template As<T>(); typed != nullptr && !component->_isDestroying) {
                return typed;
            }
        }
        return nullptr;
    }
    // Calls `visit` with every live component that is a T, in order,
    // without building a list.
    template <class T, class F>
    void ForEachComponent(F&& visit) const
    {
        for (const auto& component : _components) {
            if (auto* typed = component->template As<T>(); typed != nullptr && !component->_isDestroying) {
                visit(*typed);
            }
        }
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> result;
        ForEachComponent<T>([&](T& typed) { result.push_back(&typed); });
        return result;
    }
    // Depth first, this object first; inactive objects are searched only
    // when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !ActiveInHierarchy()) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : _children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> result;
        CollectInChildren<T>(result, includeInactive);
        return result;
    }

    // Marked for destruction at the end of the frame.
    bool IsDestroying() const { return _isDestroying; }
    // Its destruction hooks are running or have run (DestroyNow).
    bool IsBeingDestroyed() const { return _isBeingDestroyed; }

private:
    friend class Lifecycle;
    friend class Scene;
    friend class Runtime;

    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    void SetSceneRecursive(Scene* scene);
    std::unique_ptr<GameObject> DetachFromOwner();

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !ActiveInHierarchy()) {
            return;
        }
        for (T* c : GetComponents<T>()) {
            out.push_back(c);
        }
        for (const auto& child : _children) {
            child->CollectInChildren<T>(out, includeInactive);
        }
    }

    std::string _name;
    bool _isActiveSelf = true;
    bool _isDestroying = false;
    bool _isBeingDestroyed = false;
    bool _isKeptAcrossScenes = false;
    int _layer = 0;
    GameObject* _parent = nullptr;    // the owner, when not a root
    Scene* _scene = nullptr;          // the owning scene; null for detached trees
    Transform* _transform = nullptr;  // always _components[0]
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

// Destroys an object (with its children) or a component at the end of the
// current frame. Destroying twice is a no-op.
void Destroy(GameObject& object);
void Destroy(Component& component);
// Destroys at once, with the same hooks. For tests and tools; components use
// `Destroy`.
void DestroyImmediate(GameObject& object);
void DestroyImmediate(Component& component);

}  // namespace engine
