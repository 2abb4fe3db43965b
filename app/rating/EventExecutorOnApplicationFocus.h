// Relays the application's focus changes to a static event that any class
// can subscribe to. Its object survives scene changes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace app {

class EventExecutorOnApplicationFocus : public engine::Component {
public:
    // true: the app gained focus; false: it lost it.
    static engine::Event<bool>& OnApplicationFocusEvent();

protected:
    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;
};

}  // namespace app
