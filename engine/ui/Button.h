// A push button: raises OnClick when the pointer is pressed and released on
// it, provided it and every canvas group above it are interactable. It tints
// its target graphic by state (see Selectable) and plays no sound; the app
// adds sounds by listening to OnClick. With keyboard focus, Enter or Space
// clicks it too.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    // Raised once per click, after the pointer up.
    Event<> OnClick;

    // Clicks the button as the pointer would, when it is interactable and
    // active (scripts and keyboard shortcuts).
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;
    // Enter or Space while it has focus clicks it, as a tap would.
    void OnSubmit() override { Press(); }
};

}  // namespace engine
