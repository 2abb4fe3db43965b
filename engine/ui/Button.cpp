/*
 * Routes pointer clicks, submits and direct calls through one guarded Press to OnClick.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press()
{
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    OnClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& /*eventData*/)
{
    Press();
}

}  // namespace engine
