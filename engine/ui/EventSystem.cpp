/*
 * Feeds the frame's pointer samples through Press, Move and Release, which keep the shared
 * _pointer state, raycast for the object hit and look up its handlers. Execute and Deliver then
 * call those handlers on one object at a time. Hover changes go through SetHovered, and an
 * interrupted press ends in CancelPress. A registry of enabled systems decides which one runs:
 * only its front entry gets past the start of Update. State is generally written before a handler
 * is called, since handlers may change the scene or re-enter this code.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/CoreContext.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

// The longest gap between the presses of a double press, as desktops
// default to.
constexpr double kMultiClickSeconds = 0.5;

// Entries stand in the order the systems were enabled; the front one is current.
std::vector<Ref<EventSystem>>& EventSystemRegistry()
{
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

std::vector<Ref<GameObject>> ChainUpTo(GameObject* from, const GameObject* stop)
{
    // The chain runs from the object upward and leaves out the stop object; a null stop takes it
    // to the top. It holds handles because handlers may destroy objects before their turn comes.
    std::vector<Ref<GameObject>> chain;
    for (GameObject* o = from; o != nullptr && o != stop; o = o->Parent()) {
        chain.emplace_back(o);
    }
    return chain;
}

const GameObject* CommonAncestor(const GameObject* a, const GameObject* b)
{
    // An object counts as its own ancestor, so for a parent and its child the parent is returned.
    // If either argument is null, or the trees differ, the result is null.
    for (const GameObject* x = a; x != nullptr; x = x->Parent()) {
        for (const GameObject* y = b; y != nullptr; y = y->Parent()) {
            if (x == y) {
                return x;
            }
        }
    }
    return nullptr;
}

}  // namespace

EventSystem* EventSystem::Current()
{
    auto& registry = EventSystemRegistry();
    std::erase_if(registry, [](const Ref<EventSystem>& ref) { return !ref; });
    return registry.empty() ? nullptr : registry.front().Get();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint)
{
    return Raycaster::RaycastAll(screenPoint);
}

bool EventSystem::Deliver(GameObject* target, const std::function<bool(Component&)>& call)
{
    if (target == nullptr) {
        return false;
    }
    // A snapshot of handles: handlers may add, remove or destroy components
    // of the target while the event is delivered.
    std::vector<Ref<Component>> components;
    components.reserve(target->Components().size());
    for (const auto& component : target->Components()) {
        components.emplace_back(component.get());
    }
    bool isDelivered = false;
    for (const auto& ref : components) {
        Component* component = ref.Get();
        // Checked just before each call, since an earlier handler may have destroyed or disabled
        // this component.
        if (component == nullptr || !component->IsActiveAndEnabled()) {
            continue;
        }
        try {
            // The call stands first so that a handler that already succeeded does not
            // short-circuit the ones after it.
            isDelivered = call(*component) || isDelivered;
        } catch (const std::exception& error) {
            Log::Exception(error);
        } catch (...) {
            Log::Exception("unknown", "a non-standard exception escaped a pointer event handler");
        }
    }
    return isDelivered;
}

void EventSystem::OnEnable()
{
    auto& registry = EventSystemRegistry();
    std::erase_if(registry, [](const Ref<EventSystem>& ref) { return !ref; });
    if (!registry.empty()) {
        Log::ErrorFormat("More than one event system is enabled; \"{}\" stays idle while \"{}\" is enabled",
                         GetGameObject().Path(), registry.front()->GetGameObject().Path());
    }
    // A surplus system is still registered, so it takes over once those ahead of it are disabled.
    registry.emplace_back(this);
}

void EventSystem::OnDisable()
{
    // Handlers get their pointer up, end drag and exit before the system goes, so none stays
    // pressed or hovered. Unregistering comes last, so Current() does not change while those
    // events are sent.
    CancelPress();
    SetHovered(nullptr);
    _navigator.Clear();
    std::erase(EventSystemRegistry(), Ref<EventSystem>(this));
}

void EventSystem::Update()
{
    if (Current() != this) {
        return;
    }
    bool isHoverStale = false;
    // Samples are handled in order, so a press and release within one frame still make a full
    // click.
    for (const PointerSample& sample : CoreContext::ActiveInput().PointerSamples()) {
        switch (sample.phase) {
        case PointerPhase::Down:
            Press(sample);
            // Press has already raycast and set the hover at its own position, as Release does, so
            // earlier moves need no further raycast.
            isHoverStale = false;
            break;
        case PointerPhase::Move:
            Move(sample.position);
            isHoverStale = true;
            break;
        case PointerPhase::Up:
            Release(sample.position);
            isHoverStale = false;
            break;
        }
    }
    // Hover follows the pointer once per frame, not once per move sample.
    if (isHoverStale) {
        _pointer.pointerCurrentRaycast = Raycaster::RaycastTop(_pointer.position);
        SetHovered(_pointer.pointerCurrentRaycast.gameObject.Get());
    }
    if (const Vector2 scroll = CoreContext::ActiveInput().ScrollDelta(); scroll.x != 0.0f || scroll.y != 0.0f) {
        Scroll(scroll);
    }
    _navigator.Update(CoreContext::ActiveInput());
    // LateUpdate is requested only while the focus ring may need placing; it withdraws the request
    // itself once the ring is hidden.
    SetWantsLateUpdate(_navigator.IsKeyboardInUse() || _navigator.IsRingVisible());
}

void EventSystem::LateUpdate()
{
    _navigator.UpdateRing();
    SetWantsLateUpdate(_navigator.IsRingVisible());
}

void EventSystem::Scroll(Vector2 notches)
{
    // Scrolling goes to what is under the pointer, pressed or not.
    const RaycastResult hit = Raycaster::RaycastTop(_pointer.position);
    GameObject* target = FindHandler<IScrollHandler>(hit.gameObject.Get());
    if (target == nullptr) {
        return;
    }
    _pointer.scrollDelta = notches;
    Execute(target, _pointer, &IScrollHandler::OnScroll);
    // Cleared so that later events do not carry an old scroll amount.
    _pointer.scrollDelta = {};
}

void EventSystem::SetPosition(Vector2 position)
{
    // The delta must be taken before the old position is overwritten.
    _pointer.delta = position - _pointer.position;
    _pointer.position = position;
}

int EventSystem::CountClicks(const PointerSample& sample, GameObject* hit)
{
    const double now = Time::RealtimeSinceStartup();
    const auto near = static_cast<float>(_pixelDragThreshold);
    // Each press is compared with the one just before it, not with the first of the run: presses
    // on one spot at 0.0, 0.3 and 0.6 seconds count 1, 2 and 3. A press that hits nothing starts
    // over at 1.
    const bool isRepeat = hit != nullptr && _lastPressHit.Get() == hit && now - _lastPressTime <= kMultiClickSeconds &&
                          (sample.position - _lastPressPosition).SqrMagnitude() <= near * near;
    _lastPressTime = now;
    _lastPressPosition = sample.position;
    _lastPressHit = hit;
    // The pointer still holds the previous press's count here; Press stores the new one after this
    // returns.
    return isRepeat ? _pointer.clickCount + 1 : 1;
}

void EventSystem::Press(const PointerSample& sample)
{
    if (_pointer.isPressed) {
        // The release went missing (focus loss, a host quirk): finish the
        // old press before starting the new one.
        CancelPress();
    }
    const Vector2 position = sample.position;
    SetPosition(position);
    _pointer.pressPosition = position;
    _pointer.pointerCurrentRaycast = Raycaster::RaycastTop(position);
    _pointer.pointerPressRaycast = _pointer.pointerCurrentRaycast;
    GameObject* hit = _pointer.pointerCurrentRaycast.gameObject.Get();
    // Hover is settled first, so an object gets its enter before its pointer down.
    SetHovered(hit);

    _pointer.modifiers = sample.modifiers;
    _pointer.clickCount = CountClicks(sample, hit);
    _pointer.isPressed = true;
    _pointer.isDragging = false;
    _pointer.isEligibleForClick = true;
    _pointer.rawPointerPress = hit;
    _pointer.pointerDrag = FindHandler<IDragHandler>(hit);
    GameObject* press = FindHandler<IPointerDownHandler>(hit);
    if (press != nullptr) {
        // Stored before the handler runs, so the handler sees itself as the pressed object.
        _pointer.pointerPress = press;
        Execute(press, _pointer, &IPointerDownHandler::OnPointerDown);
    } else {
        // With no down handler in the chain, the nearest click handler becomes the pressed object,
        // so that Release can still click it.
        _pointer.pointerPress = FindHandler<IPointerClickHandler>(hit);
    }
    // The handle is read again because the down handler may have destroyed the object.
    _navigator.OnPointerPress(_pointer.pointerPress.Get());
    Execute(_pointer.pointerDrag.Get(), _pointer, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::Move(Vector2 position)
{
    SetPosition(position);
    if (!_pointer.isPressed || !_pointer.pointerDrag) {
        return;
    }
    if (!_pointer.isDragging) {
        const auto threshold = static_cast<float>(_pixelDragThreshold);
        // Squared lengths avoid a root. At a threshold of 10, a move of (6, 7) gives 85 and waits,
        // while (6, 8) gives 100 and starts the drag.
        if ((position - _pointer.pressPosition).SqrMagnitude() < threshold * threshold) {
            return;
        }
        _pointer.isDragging = true;
        // Stays off for the rest of the press, so dragging back to the start gives no click.
        _pointer.isEligibleForClick = false;
        Execute(_pointer.pointerDrag.Get(), _pointer, &IBeginDragHandler::OnBeginDrag);
        // The drag takes the press over: whatever was pressed is released
        // now and will not be clicked.
        if (_pointer.pointerPress && _pointer.pointerPress != _pointer.pointerDrag) {
            GameObject* press = _pointer.pointerPress.Get();
            // Emptied before the event goes out, so Release finds no pressed object and sends no
            // second pointer up.
            _pointer.pointerPress.Reset();
            Execute(press, _pointer, &IPointerUpHandler::OnPointerUp);
        }
    }
    // The move that begins a drag also delivers its first drag event.
    Execute(_pointer.pointerDrag.Get(), _pointer, &IDragHandler::OnDrag);
}

void EventSystem::Release(Vector2 position)
{
    SetPosition(position);
    _pointer.pointerCurrentRaycast = Raycaster::RaycastTop(position);
    GameObject* hit = _pointer.pointerCurrentRaycast.gameObject.Get();
    if (_pointer.isPressed) {
        // Cleared before any handler runs, so a CancelPress made from one returns at once instead
        // of sending the events twice.
        _pointer.isPressed = false;
        const Ref<GameObject> press = _pointer.pointerPress;
        Execute(press.Get(), _pointer, &IPointerUpHandler::OnPointerUp);
        // The handle is tested again after pointer up, which may have destroyed the object. The
        // click needs the nearest click handler under the release to be the pressed object itself,
        // so releasing on another child of the same button still clicks it.
        if (press && _pointer.isEligibleForClick && FindHandler<IPointerClickHandler>(hit) == press.Get()) {
            Execute(press.Get(), _pointer, &IPointerClickHandler::OnPointerClick);
        }
        if (_pointer.isDragging) {
            Execute(_pointer.pointerDrag.Get(), _pointer, &IEndDragHandler::OnEndDrag);
        }
        _pointer.pointerPress.Reset();
        _pointer.rawPointerPress.Reset();
        _pointer.pointerDrag.Reset();
        _pointer.isDragging = false;
        _pointer.isEligibleForClick = false;
    }
    // Runs without a press too, so a stray release still refreshes the hover.
    SetHovered(hit);
}

void EventSystem::CancelPress()
{
    if (!_pointer.isPressed) {
        return;
    }
    _pointer.isPressed = false;
    _pointer.isEligibleForClick = false;
    // The handles are copied and the state wiped before the handlers run, so they see a finished
    // press and cannot end it twice.
    const Ref<GameObject> press = _pointer.pointerPress;
    const Ref<GameObject> drag = _pointer.pointerDrag;
    const bool wasDragging = _pointer.isDragging;
    _pointer.pointerPress.Reset();
    _pointer.rawPointerPress.Reset();
    _pointer.pointerDrag.Reset();
    _pointer.isDragging = false;
    Execute(press.Get(), _pointer, &IPointerUpHandler::OnPointerUp);
    if (wasDragging) {
        Execute(drag.Get(), _pointer, &IEndDragHandler::OnEndDrag);
    }
}

void EventSystem::SetHovered(GameObject* object)
{
    GameObject* previous = _pointer.pointerEnter.Get();
    if (previous == object) {
        return;
    }
    const GameObject* common = CommonAncestor(previous, object);
    // Both chains are fixed before any event is sent, so reparenting in a handler does not alter
    // who is told. Moving from one button to its sibling in a panel sends exit to the first and
    // enter to the second, and nothing to the panel.
    const auto left = ChainUpTo(previous, common);
    const auto entered = ChainUpTo(object, common);
    _pointer.pointerEnter = object;
    for (const auto& o : left) {
        Execute(o.Get(), _pointer, &IPointerExitHandler::OnPointerExit);
    }
    for (const auto& o : entered) {
        Execute(o.Get(), _pointer, &IPointerEnterHandler::OnPointerEnter);
    }
}

void EventSystem::Fields(FieldVisitor& visitor)
{
    // Only the threshold is visited; press and hover state belong to the running session.
    visitor.Field("pixelDragThreshold", _pixelDragThreshold);
}

}  // namespace engine
