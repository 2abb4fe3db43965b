// The contract of a banner unit of any network. A unit that has loaded hides
// its banner and then raises OnLoadedEvent with itself; whether it becomes
// visible is the banner waterfall's decision.
#pragma once

#include "engine/core/Event.h"

#include <functional>

namespace app::ads {

class IBanner {
public:
    using LoadedHandler = std::function<void(IBanner&)>;

    virtual ~IBanner() = default;

    virtual engine::SubscriptionId SubscribeOnLoadedEvent(LoadedHandler handler) = 0;
    virtual void UnsubscribeOnLoadedEvent(engine::SubscriptionId id) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

}  // namespace app::ads
