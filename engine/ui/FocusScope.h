// A part of the screen that holds keyboard focus while it shows: a page, a
// dialog, a full-screen ad. Of the scopes that are active and take input (no
// canvas group above them lets touches through), the one drawn on top owns
// the focus; controls outside it cannot be reached by keyboard until it goes.
// A scope remembers the control that had focus in it, so that covering it
// and uncovering it again brings focus back to that control.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

class FocusScope : public Component {
public:
    // The control that last had focus in this scope, or null.
    GameObject* RememberedFocus() const { return _remembered.Get(); }
    void Remember(GameObject* control) { _remembered = control; }

    // Whether the scope can hold focus now: active, enabled and taking input.
    bool IsTakingInput() const;

    // The scope that owns the focus now, or null when no scope takes input.
    static FocusScope* Top();
    // The nearest scope at or above `object`, or null.
    static FocusScope* Enclosing(const GameObject& object);
    // Whether `a` draws before `b`: by its canvas's sorting order, then in
    // a depth-first walk of the scene (a parent before its children).
    static bool DrawsBefore(const GameObject& a, const GameObject& b);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<GameObject> _remembered;
};

}  // namespace engine
