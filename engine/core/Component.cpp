#include "engine/core/Component.h"

#include "engine/core/CancellationToken.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <typeindex>
#include <unordered_map>

namespace engine {

ComponentClass& ComponentClass::For(const std::type_info& type)
{
    // Node-based, so the records stay where they are as classes are added.
    static std::unordered_map<std::type_index, ComponentClass> classes;
    return classes[std::type_index(type)];
}

int ComponentClass::NewQueryId()
{
    static int next = 0;
    return next++;
}

void ComponentClass::Record(int queryId, bool isA, std::ptrdiff_t offset)
{
    const auto index = static_cast<std::size_t>(queryId);
    if (index >= _answers.size()) {
        _answers.resize(index + 1, 0);
        _offsets.resize(index + 1, 0);
    }
    _answers[index] = isA ? 1 : -1;
    _offsets[index] = offset;
}

Component::Component() = default;
Component::~Component()
{
    // A component freed without Destroy (a dropped template tree, a replaced
    // transform) still tells the work that waits on its token to stop.
    if (_destroySource && !_destroySource->IsCancellationRequested()) {
        try {
            _destroySource->Cancel();
        } catch (...) {  // NOLINT(bugprone-empty-catch)
            // Nothing may escape a destructor; the callbacks log their own.
        }
    }
}

Transform& Component::GetTransform() const
{
    return _gameObject->GetTransform();
}

const std::string& Component::Name() const
{
    return _gameObject->Name();
}

void Component::SetEnabled(bool enabled)
{
    if (enabled == _isEnabled) {
        return;
    }
    _isEnabled = enabled;
    if (_gameObject != nullptr) {
        Lifecycle::EnabledChanged(*this);
    }
}

bool Component::IsActiveAndEnabled() const
{
    return _isEnabled && _gameObject != nullptr && _gameObject->IsInLiveScene() && _gameObject->ActiveInHierarchy();
}

CancellationToken Component::DestroyToken()
{
    if (!_destroySource) {
        _destroySource = std::make_unique<CancellationTokenSource>();
        if (_isBeingDestroyed || !IsAlive()) {
            _destroySource->Cancel();
        }
    }
    return _destroySource->Token();
}

void Component::Fields(FieldVisitor& /*visitor*/) {}

// The base hooks mark the component as not needing them; the dispatcher then
// drops it from that list for good.
void Component::Update()
{
    _wantsUpdate = false;
    if (Scene* scene = _gameObject->GetScene()) {
        scene->List(DispatchKind::Update).Remove(*this);
    }
}

void Component::SetWantsLateUpdate(bool value)
{
    if (value == _wantsLateUpdate) {
        return;
    }
    _wantsLateUpdate = value;
    Scene* scene = _gameObject->GetScene();
    if (scene == nullptr || !_isInLists || !_hasStarted) {
        return;
    }
    DispatchList& list = scene->List(DispatchKind::LateUpdate);
    if (value && !list.Contains(*this)) {
        list.Add(*this);
    } else if (!value && list.Contains(*this)) {
        list.Remove(*this);
    }
}

void Component::LateUpdate()
{
    _wantsLateUpdate = false;
    if (Scene* scene = _gameObject->GetScene()) {
        scene->List(DispatchKind::LateUpdate).Remove(*this);
    }
}

void Component::OnApplicationFocus(bool /*hasFocus*/)
{
    _wantsFocus = false;
    if (Scene* scene = _gameObject->GetScene()) {
        scene->List(DispatchKind::Focus).Remove(*this);
    }
}

}  // namespace engine
