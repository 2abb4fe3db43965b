// Base of everything attached to a scene object. The engine drives the hooks
// below; the order in which it does so is written down in Lifecycle.cpp.
#pragma once

#include "engine/core/Object.h"

#include <memory>
#include <string>

namespace engine {

class GameObject;
class Transform;
class CancellationToken;
class CancellationTokenSource;
class FieldVisitor;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    // Whether the component wants its hooks. Every component starts enabled.
    bool IsEnabled() const { return _isEnabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy of a live scene.
    bool IsActiveAndEnabled() const;

    // Cancelled when the component is destroyed. Async work that belongs to
    // the component awaits with it, so that none of it resumes on a
    // destroyed component.
    class CancellationToken DestroyToken();

    // The data fields of the component, declared once: the same declaration
    // reads templates, clones and dumps. Subclasses call their base first.
    virtual void Fields(FieldVisitor& visitor);

    // The registered type name ("BasePage"); empty for unregistered types.
    const std::string& TypeName() const;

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

private:
    friend class GameObject;
    friend class Lifecycle;
    friend class Runtime;
    friend class DispatchList;
    friend class LayoutRebuilder;

    GameObject* _gameObject = nullptr;  // the owner; outlives the component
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
