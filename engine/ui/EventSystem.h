// Turns the primary pointer into UI events, once per frame in Update: enter
// and exit, down, up, click (down and up on the same object), and begin
// drag, drag and end drag once the pointer has moved past the drag
// threshold. One per scene; a second one stays idle.
//
// Every event goes to the nearest object, from the topmost hit up through its
// ancestors, that handles it (see EventHandlers.h). The drag handler is found
// separately from the press handler, so a press on a button inside a scroll
// view goes to the button, and when the pointer then moves past the
// threshold the scroll view drags, the button hears pointer up and gets no
// click. A second press soon after the first, on the same object and near
// it, counts as a double press (PointerEventData::clickCount). Keys move
// and submit the focus (FocusNavigator.h).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Raycaster.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class EventSystem : public Component {
public:
    // The event system that processes input (the first enabled one), or null.
    static EventSystem* Current();

    // How far, in screen pixels, the pointer must move from the press before
    // a drag begins.
    int PixelDragThreshold() const { return _pixelDragThreshold; }
    void SetPixelDragThreshold(int pixels) { _pixelDragThreshold = pixels < 0 ? 0 : pixels; }

    // Keyboard and gamepad focus, run after the pointer's events.
    FocusNavigator& Navigator() { return _navigator; }

    // The state of the primary pointer as of the last event delivered.
    const PointerEventData& Pointer() const { return _pointer; }

    // Every UI graphic hit at the screen point, topmost first (see Raycaster).
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);

    // The nearest object, from `object` up through its ancestors, that has
    // an active and enabled component implementing H; null when none has.
    template <class H>
    static GameObject* FindHandler(GameObject* object)
    {
        for (GameObject* o = object; o != nullptr; o = o->Parent()) {
            if (HasHandler<H>(*o)) {
                return o;
            }
        }
        return nullptr;
    }

    template <class H>
    static bool HasHandler(const GameObject& object)
    {
        for (const auto& component : object.Components()) {
            if (component->template As<H>() != nullptr && component->IsActiveAndEnabled()) {
                return true;
            }
        }
        return false;
    }

    // Calls `method` on every active and enabled H of `target` (not its
    // ancestors). A failure in one handler is logged and does not stop the
    // others. Returns whether any handler was called.
    template <class H>
    static bool Execute(GameObject* target, PointerEventData& eventData, void (H::*method)(PointerEventData&))
    {
        return Deliver(target, [&](Component& component) {
            auto* handler = component.template As<H>();
            if (handler == nullptr) {
                return false;
            }
            (handler->*method)(eventData);
            return true;
        });
    }

    void Fields(FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    static bool Deliver(GameObject* target, const std::function<bool(Component&)>& call);

    void Press(const PointerSample& sample);
    // How many quick presses on `hit` near one another this press makes.
    int CountClicks(const PointerSample& sample, GameObject* hit);
    void Move(Vector2 position);
    void Scroll(Vector2 notches);
    void Release(Vector2 position);
    // Ends the current press without a click: pointer up to the pressed
    // object and end drag to the dragged one.
    void CancelPress();
    void SetPosition(Vector2 position);
    // Sends exit to the objects the pointer left and enter to those it came
    // over, each from the object up to (not including) the common ancestor.
    void SetHovered(GameObject* object);

    PointerEventData _pointer;
    FocusNavigator _navigator;
    std::int32_t _pixelDragThreshold = 10;
    // The previous press, for double presses (on the runtime's clock).
    double _lastPressTime = -1.0;
    Vector2 _lastPressPosition;
    Ref<GameObject> _lastPressHit;
};

}  // namespace engine
