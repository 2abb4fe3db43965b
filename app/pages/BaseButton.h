// Base of the app's buttons: routes the click of the engine button on the
// same object to the virtual OnClick.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"

namespace app {

class BaseButton : public engine::Component {
public:
    // Called once per click of the button on the same object.
    virtual void OnClick() {}

protected:
    void Start() override;
    void OnDestroy() override;

    engine::Ref<engine::Button> _button;

private:
    engine::SubscriptionId _clickSubscription;
};

}  // namespace app
