// Keyboard and gamepad focus: which control of the top focus scope (see
// FocusScope.h) a key press acts on. Tab and Shift+Tab step through the
// scope's controls in reading order (rows from the top, each row from the
// left) and wrap around; the arrow keys move to the nearest control in their
// direction and stop at the edge; Enter and Space submit the focused
// control (a button clicks). A control that comes into focus inside a
// scroll view is scrolled into sight. The host maps a gamepad's d-pad onto
// the arrows and its A button onto Enter.
//
// While the keyboard is in use a ring around the focused control shows
// where focus is; a touch hides the ring, and the control it lands on
// takes the focus quietly, so that the keyboard goes on from there. When
// another scope comes on top, focus moves to the control it had before, or
// (with the keyboard in use) to its first control; uncovering a scope
// brings back the control that had focus in it, which is the control that
// opened what covered it. Escape stays the back key and is not read here.
//
// The event system owns one navigator and runs it after the pointer's
// events each frame.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {

class FocusScope;
class InputState;

enum class FocusMove { Next, Previous, Up, Down, Left, Right };

class FocusNavigator {
public:
    // The current event system's navigator, or null.
    static FocusNavigator* Current();
    // The control with focus now, or null.
    static GameObject* FocusedObject();

    GameObject* Focused() const { return _focused.Get(); }
    // Whether the focus ring shows (the keyboard is in use and a control has focus).
    bool IsRingVisible() const;
    // The ring's object, while it exists.
    GameObject* Ring() const { return _ring.Get(); }

    // The controls focus can reach now, in reading order.
    std::vector<GameObject*> FocusOrder() const;

    void Move(FocusMove move);
    // Submits the focused control; false when nothing has focus.
    bool Submit();
    // Gives `control` the focus and shows the ring, scrolling it into sight.
    void Focus(GameObject* control);

    // Once a frame: follows the top scope, then acts on the frame's keys.
    void Update(const InputState& input);
    // The pointer went down on `pressed` (or on nothing): the ring hides and
    // a control under the pointer takes the focus.
    void OnPointerPress(GameObject* pressed);
    // Places the ring on the focused control, or hides it; after the
    // frame's updates, so that it follows controls that moved.
    void UpdateRing();
    bool IsKeyboardInUse() const { return _isKeyboardInUse; }
    // Takes the ring down (the event system is disabled).
    void Clear();

private:
    void FollowTopScope();
    void SetFocused(GameObject* control);
    bool IsReachable(const GameObject& control) const;
    GameObject* Nearest(FocusMove move, const std::vector<GameObject*>& order) const;

    Ref<GameObject> _focused;
    Ref<FocusScope> _scope;
    bool _hasFollowed = false;
    bool _isKeyboardInUse = false;
    Ref<GameObject> _ring;
};

}  // namespace engine
