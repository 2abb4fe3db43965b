// Shares the app's store link through the platform's share sheet when the
// button on the same object is clicked.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace app {

class ShareButton : public engine::Component {
public:
    void ShowBoxShareWith();

protected:
    void Awake() override;

private:
    engine::ScopedSubscription _click;
};

}  // namespace app
