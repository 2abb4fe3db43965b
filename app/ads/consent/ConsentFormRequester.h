// The consent step that runs before any ad is loaded: it updates the user's
// consent information through network A's consent service, lets the service
// show its form when it decides one is needed, and then runs the caller's
// callback once, on the main thread, whatever the service reported. Failures
// go to the log and to the analytics service.
//
// The service calls back on its own threads. There the requester only asks
// for the form, sets the due flag (an atomic), logs and reports; the
// callback runs in the next per-frame update.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "sdk/network_a/AdErrors.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace app::ads::consent {

class ConsentFormRequester : public engine::Component {
public:
    using ConsentCallback = std::function<void()>;

    // The scene's requester; set when one is created.
    static ConsentFormRequester* Instance() { return _instance.Get(); }
    static void SetInstance(ConsentFormRequester* requester) { _instance = requester; }

    // Starts the consent step and returns at once. A callback stored by an
    // earlier request that has not run yet is replaced. Main thread.
    void RequestConsent(ConsentCallback consentCallback);

    bool IsCallbackDue() const { return _state->needInvokeCallback.load(); }

protected:
    void Awake() override;
    void Update() override;

private:
    // What the service's threads touch; shared so that a late answer finds
    // it after the component has gone.
    struct State {
        std::atomic<bool> needInvokeCallback{false};
    };

    static void OnConsentInfoUpdated(const std::shared_ptr<State>& state,
                                     const std::optional<sdk::network_a::ConsentError>& formError);
    static void OnConsentFormDissmised(const std::shared_ptr<State>& state,
                                       const std::optional<sdk::network_a::ConsentError>& formError);
    static void SetDirtyNeedInvokeCallback(State& state) { state.needInvokeCallback = true; }

    static inline engine::Ref<ConsentFormRequester> _instance;

    std::shared_ptr<State> _state = std::make_shared<State>();
    ConsentCallback _callback;
};

}  // namespace app::ads::consent
