// Base of everything attached to a scene object. The engine drives the hooks
// below; the order in which it does so is written down in Lifecycle.cpp.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class CancellationToken;
class CancellationTokenSource;
class FieldVisitor;

// Small integers for the classes components are looked up by, handed out
// the first time a class is asked about, and what each concrete component
// class answers to them. A lookup then costs an array read instead of a
// dynamic_cast or a name compare.
class ComponentClass {
public:
    // The record of a concrete class (the dynamic type of a component).
    static ComponentClass& For(const std::type_info& type);
    static int NewQueryId();

    // 1 when the class is (or derives from) the queried class, -1 when not,
    // 0 when not known yet.
    std::int8_t Answer(int queryId) const
    {
        return static_cast<std::size_t>(queryId) < _answers.size() ? _answers[static_cast<std::size_t>(queryId)]
                                                                   : std::int8_t{0};
    }
    // Where the queried class's part starts, from the component's address
    // (non-zero for interfaces beside Component); valid when the answer is 1.
    std::ptrdiff_t Offset(int queryId) const { return _offsets[static_cast<std::size_t>(queryId)]; }
    void Record(int queryId, bool isA, std::ptrdiff_t offset = 0);

private:
    std::vector<std::int8_t> _answers;
    std::vector<std::ptrdiff_t> _offsets;
};

template <class T>
int ComponentQueryId()
{
    static const int id = ComponentClass::NewQueryId();
    return id;
}

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& GetGameObject() const { return *_gameObject; }
    // False only while a component is built and read before it is added.
    bool HasGameObject() const { return _gameObject != nullptr; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    // Whether the component wants its hooks. Every component starts enabled.
    bool IsEnabled() const { return _isEnabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy of a live scene.
    bool IsActiveAndEnabled() const;
    // Destroy was called on it (or its object); lookups skip it.
    bool IsDestroying() const { return _isDestroying; }

    // Cancelled when the component is destroyed. Async work that belongs to
    // the component awaits with it, so that none of it resumes on a
    // destroyed component.
    class CancellationToken DestroyToken();

    // The data fields of the component, declared once: the same declaration
    // reads templates, clones and dumps. Subclasses call their base first.
    virtual void Fields(FieldVisitor& visitor);

    // Whether the component is a T (or derives from it), without a
    // dynamic_cast after the first question of its class.
    template <class T>
    bool Is() const
    {
        const int id = ComponentQueryId<T>();
        const ComponentClass& cls = Class();
        if (const std::int8_t known = cls.Answer(id); known != 0) {
            return known > 0;
        }
        const bool isA = dynamic_cast<const T*>(this) != nullptr;
        _class->Record(id, isA);
        return isA;
    }
    // The component as a T, or null. T may also be an interface a
    // component class implements beside Component.
    template <class T>
    T* As()
    {
        if constexpr (std::is_base_of_v<Component, T>) {
            return Is<T>() ? static_cast<T*>(this) : nullptr;
        } else {
            const int id = ComponentQueryId<T>();
            const ComponentClass& cls = Class();
            const std::int8_t known = cls.Answer(id);
            if (known < 0) {
                return nullptr;
            }
            if (known > 0) {
                return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + cls.Offset(id));
            }
            T* typed = dynamic_cast<T*>(this);
            _class->Record(id, typed != nullptr,
                           typed != nullptr ? reinterpret_cast<char*>(typed) - reinterpret_cast<char*>(this) : 0);
            return typed;
        }
    }
    template <class T>
    const T* As() const
    {
        return const_cast<Component*>(this)->As<T>();
    }

protected:
    // Engine hooks. Overrides of Update, LateUpdate and OnApplicationFocus
    // must not call the Component versions: the base versions take the
    // component off the per-frame list, which is how components that do not
    // need a hook cost nothing per frame.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnApplicationFocus(bool hasFocus);
    virtual void OnDestroy() {}
    // The size of the object's rect transform changed: set directly, by a
    // layout, or because a parent it stretches with was resized. Delivered
    // by the end-of-frame layout pass to the enabled components of active
    // objects, parents before children.
    virtual void OnRectTransformDimensionsChange() {}

    // Joins or leaves the per-frame LateUpdate list, for components that
    // need it only now and then (a fade that runs). One that joins during
    // the Update pass gets its LateUpdate that same frame; one that has not
    // started yet joins once it has.
    void SetWantsLateUpdate(bool value);

private:
    friend class GameObject;
    friend class Lifecycle;

    const ComponentClass& Class() const
    {
        if (_class == nullptr) {
            _class = &ComponentClass::For(typeid(*this));
        }
        return *_class;
    }

    friend class Runtime;
    friend class DispatchList;
    friend class LayoutRebuilder;

    GameObject* _gameObject = nullptr;  // the owner; outlives the component
    mutable ComponentClass* _class = nullptr;
    std::unique_ptr<CancellationTokenSource> _destroySource;
    bool _isEnabled = true;
    bool _isAwake = false;
    bool _hasStarted = false;
    bool _isInLists = false;  // OnEnable ran and OnDisable has not
    bool _isDestroying = false;
    bool _isBeingDestroyed = false;
    bool _wantsUpdate = true;
    bool _wantsLateUpdate = true;
    bool _wantsFocus = true;
    int _dispatchSlot[4] = {-1, -1, -1, -1};
};

}  // namespace engine
