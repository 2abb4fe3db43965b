/*
 * Runs the load, show and result cycle of a full-screen placement. ShowAd stores the callback and
 * starts the show; the service's listener calls then end in OnAdResult, which restores time,
 * reports and loads the next ad. The stored callback doubles as the mark that a show is under way.
 */
#include "app/ads/network_b/FullScreenVideoAd.h"

#include "app/ads/AdPrivacy.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/network_b/NetworkB.h"

#include <fmt/format.h>

namespace app::ads::network_b {

using sdk::network_b::NetworkB;

void FullScreenVideoAd::ShowAd(AdsResultAction resultAction)
{
    if (_resultAction) {
        if (resultAction) {
            resultAction(AdsResult::NotReady);
        }
        return;
    }
    // A request without a callback still counts as pending until it reports.
    _resultAction = resultAction ? std::move(resultAction) : [](AdsResult) {};
    if (_traits.isPausingGame) {
        engine::Time::SetTimeScale(0.0f);
    }
    NetworkB* service = NetworkB::Current();
    if (_isAdLoaded && service != nullptr) {
        service->Show(std::string(_traits.placementId), weak_from_this());
    } else {
        // Going through OnAdResult undoes the pause above, frees the pending slot and asks for a
        // new load, which a direct answer would not.
        OnAdResult(AdsResult::NotReady);
    }
}

void FullScreenVideoAd::LoadAd()
{
    NetworkB* service = NetworkB::Current();
    if (service == nullptr || !service->IsInitialized()) {
        return;
    }
    _isAdLoaded = false;
    service->SetPrivacy(AdPrivacy::ForNetworkB());
    service->Load(std::string(_traits.placementId), weak_from_this());
}

void FullScreenVideoAd::OnAdResult(AdsResult result)
{
    // Time runs again before the callback is called, so game code in it does not start under a
    // zero scale.
    if (_traits.isPausingGame) {
        engine::Time::SetTimeScale(1.0f);
    }
    AdsResultAction action = std::move(_resultAction);
    // A moved-from callback need not be empty. Clearing it before the call makes IsShowing() false
    // inside the callback.
    _resultAction = nullptr;
    if (action) {
        action(result);
    }
    LoadAd();
}

void FullScreenVideoAd::OnAdLoaded(const std::string&)
{
    _isAdLoaded = true;
}

void FullScreenVideoAd::OnAdFailedToLoad(const std::string&, sdk::network_b::LoadError, const std::string&)
{
    // No retry starts here; the next ShowAd answers NotReady and loads again through OnAdResult.
    _isAdLoaded = false;
}

void FullScreenVideoAd::OnShowFailure(const std::string&, sdk::network_b::ShowError error, const std::string& message)
{
    engine::Log::Info(fmt::format(fmt::runtime(_traits.showFailureLog), sdk::network_b::ErrorName(error), message));
    OnAdResult(_traits.showFailureResult);
}

void FullScreenVideoAd::OnShowStart(const std::string&) {}

void FullScreenVideoAd::OnShowClick(const std::string&) {}

void FullScreenVideoAd::OnShowComplete(const std::string&, sdk::network_b::CompletionState)
{
    // A skipped ad counts as watched, like one seen to the end.
    OnAdResult(AdsResult::Watched);
}

}  // namespace app::ads::network_b
