// The interfaces through which components hear of the pointer. The event
// system delivers each event to the nearest object, from the one that was
// hit up through its ancestors, that has an active and enabled component
// implementing the interface; every such component on that object gets it.
#pragma once

namespace engine {

struct PointerEventData;

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    // The pointer came over the object or one of its children.
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    // Sent to the object that received the press, wherever the pointer is
    // released, or as soon as a drag elsewhere takes the press over.
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    // Pressed and released on the same object, without a drag between.
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    // The pointer went down on something this object would drag; sent at
    // the press, before the drag threshold is crossed (a scroll view stops
    // its inertia here).
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

// The mouse wheel or a touchpad's two-finger scroll over the object.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};

// Keyboard and gamepad activation (Enter, Space, the gamepad's A button) of
// the control that has focus; see FocusNavigator.
class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit() = 0;
};

// A control that takes the keyboard focus without being a Selectable (a
// text field): the navigator asks whether it can take the focus now and
// tells it when the focus comes and goes.
class IFocusable {
public:
    virtual ~IFocusable() = default;
    virtual bool CanTakeFocus() const = 0;
    virtual void OnFocusEnter() = 0;
    virtual void OnFocusLeave() = 0;
};

}  // namespace engine
