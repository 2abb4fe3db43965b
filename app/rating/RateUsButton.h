// Sends the user to the app's store page when the button on the same
// object is clicked.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace app {

class RateUsButton : public engine::Component {
protected:
    void Awake() override;

private:
    engine::ScopedSubscription _click;
};

}  // namespace app
