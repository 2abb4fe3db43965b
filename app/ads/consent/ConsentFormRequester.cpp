/*
 * Runs the consent step as a chain of service callbacks that ends in a flag. RequestConsent stores
 * the callback and starts the update; a failed update, or the end of the form step, sets the flag
 * in the shared State. Update later consumes the flag and runs the callback.
 */
#include "app/ads/consent/ConsentFormRequester.h"

#include "engine/core/Log.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/network_a/ConsentService.h"

namespace app::ads::consent {

using sdk::network_a::ConsentError;
using sdk::network_a::ConsentService;

void ConsentFormRequester::Awake()
{
    _instance = this;
}

void ConsentFormRequester::RequestConsent(ConsentCallback consentCallback)
{
    _callback = std::move(consentCallback);
    sdk::network_a::ConsentParameters parameters;
    parameters.IsTaggedForUnderAgeOfConsent = false;
    // The handler captures this local copy instead of the component, so a late answer has no
    // pointer to a destroyed object.
    std::shared_ptr<State> state = _state;
    ConsentService::Update(
        parameters, [state](const std::optional<ConsentError>& formError) { OnConsentInfoUpdated(state, formError); });
}

void ConsentFormRequester::OnConsentInfoUpdated(const std::shared_ptr<State>& state,
                                                const std::optional<ConsentError>& formError)
{
    if (formError) {
        // Set on failure too, since no form step follows and the caller would otherwise wait
        // forever.
        SetDirtyNeedInvokeCallback(*state);
        engine::Log::Error(formError->Message);
        sdk::analytics::AnalyticsService::Shared().ReportUnhandledException(formError->Message);
        return;
    }
    ConsentService::LoadAndShowFormIfRequired(
        [state](const std::optional<ConsentError>& error) { OnConsentFormDissmised(state, error); });
}

void ConsentFormRequester::OnConsentFormDissmised(const std::shared_ptr<State>& state,
                                                  const std::optional<ConsentError>& formError)
{
    SetDirtyNeedInvokeCallback(*state);
    if (formError) {
        engine::Log::Error(formError->Message);
        sdk::analytics::AnalyticsService::Shared().ReportError(formError->Message, sdk::analytics::CurrentStackTrace());
    }
}

void ConsentFormRequester::Update()
{
    // The exchange reads and clears in one atomic step, so a flag set by another thread meanwhile
    // is not lost.
    if (!_state->needInvokeCallback.exchange(false)) {
        return;
    }
    // Taken out first, so that a callback that asks again keeps its own.
    ConsentCallback callback = std::move(_callback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    _callback = nullptr;
    if (callback) {
        callback();
    }
}

}  // namespace app::ads::consent
