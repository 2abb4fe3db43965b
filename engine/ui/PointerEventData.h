// What the event system knows about the primary pointer while it delivers an
// event: where it is, where it was pressed, what it hit and which objects
// hold the press and the drag.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Raycaster.h"

namespace engine {

class GameObject;

struct PointerEventData {
    // Screen pixels, bottom-left origin.
    Vector2 position;
    // Where the current press began.
    Vector2 pressPosition;
    // Movement since the previous event delivered for this pointer.
    Vector2 delta;
    // Wheel or touchpad scrolling of this frame, in notches, positive up and
    // right (for scroll handlers).
    Vector2 scrollDelta;

    // The topmost hit at `position` and at the press.
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    // The object that took the press (it handles pointer down, or click when
    // nothing nearer handles down); null once a drag takes over.
    Ref<GameObject> pointerPress;
    // The hit object itself at the press, whether or not it handles anything.
    Ref<GameObject> rawPointerPress;
    // The object that handles the drag of this press, found at the press;
    // it is dragging only once `isDragging` is set.
    Ref<GameObject> pointerDrag;
    // The object the pointer is over.
    Ref<GameObject> pointerEnter;

    // Keys held when the current press began.
    KeyModifiers modifiers = KeyModifiers::None;
    // 1 for a single press, 2 for the second of a double press (quick, on
    // the same object, near the first), and so on.
    int clickCount = 0;

    bool isPressed = false;
    bool isDragging = false;
    // Cleared when a drag begins: a drag is never a click.
    bool isEligibleForClick = false;
};

}  // namespace engine
