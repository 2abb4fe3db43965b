/*
 * Covers the life of a full-screen ad from load to show to its final event. Load draws the outcome
 * at once but builds the ad only when the latency has passed, then hands it to the callback. Show
 * checks that the ad is still usable and asks the network to present it; the network later calls
 * the Raise methods. Two flags steer this: one makes the ad single-use, the other silences it
 * after Destroy.
 */
#include "sdk/network_a/FullScreenAd.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "sdk/network_a/AdNetwork.h"

namespace sdk::network_a {

void FullScreenAd::Load(AdFormat format, const std::string& unitId, const AdRequest& request, LoadCallback callback)
{
    auto network = AdNetwork::Current();
    if (network == nullptr) {
        engine::Log::Error("network A: an ad was requested while the network is not running");
        return;
    }
    if (!network->IsInitialized()) {
        // Real networks queue such a request until they are ready; the
        // stand-in answers it as refused, so a caller that loads too early
        // hears of it.
        network->Dispatch(0.0, [callback] {
            callback(nullptr, LoadFailure{"Internal error: the network has not been initialized.",
                                          static_cast<std::int32_t>(ErrorCode::Internal)});
        });
        return;
    }
    LoadOutcome outcome = network->DrawLoad(format, unitId, request);
    const SimulationProfile profile = network->Profile();
    // App-open ads have a lifetime of their own; the other formats share one.
    const double expiry = format == AdFormat::AppOpen ? profile.appOpenExpirySeconds : profile.expirySeconds;
    std::weak_ptr<AdNetwork> weak = network;
    network->Dispatch(outcome.latency, [weak, format, unitId, outcome, expiry, callback = std::move(callback)] {
        auto n = weak.lock();
        if (n == nullptr) {
            return;
        }
        if (outcome.failure || outcome.isEmpty) {
            // For an empty answer the failure is unset as well, so the callback receives neither
            // an ad nor an error.
            callback(nullptr, outcome.failure);
            return;
        }
        callback(
            std::make_shared<FullScreenAd>(weak, format, unitId, outcome.advertiser, outcome.tagline, n->Now(), expiry),
            std::nullopt);
    });
}

FullScreenAd::FullScreenAd(std::weak_ptr<AdNetwork> network, AdFormat format, std::string unitId,
                           std::string advertiser, std::string tagline, double loadedAt, double expirySeconds)
    : _network(std::move(network)),
      _format(format),
      _unitId(std::move(unitId)),
      _advertiser(std::move(advertiser)),
      _tagline(std::move(tagline)),
      _loadedAt(loadedAt),
      _expirySeconds(expirySeconds)
{
}

bool FullScreenAd::IsTestAd() const
{
    // The prefix ends with a slash, so a longer publisher number that merely begins with the same
    // digits does not match.
    return std::string_view(_unitId).starts_with(AdNetwork::TestPublisher);
}

bool FullScreenAd::CanShowAd() const
{
    auto network = _network.lock();
    // The limit itself is excluded: an ad loaded at 12 with an expiry of 100 can show at 111.9 but
    // not at 112.
    return network != nullptr && !_isDestroyed && !_isShown && network->Now() - _loadedAt < _expirySeconds;
}

void FullScreenAd::Show()
{
    Show(nullptr);
}

void FullScreenAd::Show(std::function<void(const Reward&)> onReward)
{
    ENGINE_ASSERT_MAIN_THREAD();
    auto network = _network.lock();
    if (network == nullptr || _isDestroyed) {
        return;
    }
    // Tested before CanShowAd, which is also false for a shown ad and would have it reported as
    // expired.
    if (_isShown) {
        FailToShow("The ad was already shown.", 1);
        return;
    }
    if (!CanShowAd()) {
        FailToShow("The ad has expired.", 2);
        return;
    }
    if (network->DrawShowFailure()) {
        FailToShow("The ad could not be shown: its content failed to play.", 0);
        return;
    }
    // Stored before the presentation begins, so the callback is in place whenever the reward is
    // raised.
    _onReward = std::move(onReward);
    std::string reason;
    if (!network->BeginPresentation(shared_from_this(), reason)) {
        FailToShow("The ad could not be shown: " + reason + ".", 3);
        return;
    }
    _isShown = true;
}

void FullScreenAd::FailToShow(std::string message, std::int32_t code)
{
    auto network = _network.lock();
    if (network == nullptr) {
        return;
    }
    // A failed attempt uses the ad up as well: after a failure with code 0, a second Show reports
    // code 1.
    _isShown = true;
    ShowFailure failure{std::move(message), code};
    // The action holds the ad strongly, so the event is still raised if the caller drops its last
    // reference meanwhile.
    network->Dispatch(0.05, [self = shared_from_this(), failure] { self->RaiseShowFailed(failure); });
}

void FullScreenAd::Destroy()
{
    _isDestroyed = true;
    OnDismissed.Clear();
    OnShowFailed.Clear();
}

void FullScreenAd::RaiseDismissed()
{
    if (!_isDestroyed) {
        OnDismissed.Invoke();
    }
}

void FullScreenAd::RaiseShowFailed(const ShowFailure& failure)
{
    if (!_isDestroyed) {
        OnShowFailed.Invoke(failure);
    }
}

void FullScreenAd::RaiseReward()
{
    // Destroy leaves _onReward in place, so the flag is what silences it. A Show without a
    // callback stores an empty function, and the reward then passes unheard.
    if (!_isDestroyed && _onReward) {
        _onReward(Reward{});
    }
}

}  // namespace sdk::network_a
