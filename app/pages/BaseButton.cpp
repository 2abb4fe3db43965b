/*
 * Connects to the button in Start and disconnects on destruction, so a subclass that overrides
 * either must call it here too.
 */
#include "app/pages/BaseButton.h"

#include "engine/core/GameObject.h"

namespace app {

void BaseButton::Start()
{
    _button = GetGameObject().GetComponent<engine::Button>();
    if (engine::Button* button = _button.Get()) {
        // Holding a Ref rather than a bare this makes a click after the component's end harmless.
        engine::Ref<BaseButton> self(this);
        _clickSubscription = button->OnClick.Subscribe([self] {
            if (self) {
                self->OnClick();
            }
        });
    }
}

void BaseButton::OnDestroy()
{
    if (engine::Button* button = _button.Get(); button != nullptr && _clickSubscription) {
        button->OnClick.Unsubscribe(_clickSubscription);
    }
    _clickSubscription = {};
}

}  // namespace app
