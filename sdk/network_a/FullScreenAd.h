// A full-screen ad of network A (app-open, interstitial or rewarded): loaded
// statically with a callback on an SDK thread, it can be asked whether it
// can show now (it expires some time after loading), shown once, and
// destroyed. Its closed and failed-to-show events are raised on SDK threads;
// a destroyed ad raises nothing.
#pragma once

#include "engine/core/Event.h"
#include "sdk/network_a/AdErrors.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sdk::network_a {

class AdNetwork;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    // One of the ad and the failure is set (neither only for an outcome a
    // test queued with AdNetwork::QueueEmptyAnswer).
    using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<LoadFailure>)>;

    // Main thread. The callback runs on an SDK thread after the latency.
    static void Load(AdFormat format, const std::string& unitId, const AdRequest& request, LoadCallback callback);

    FullScreenAd(std::weak_ptr<AdNetwork> network, AdFormat format, std::string unitId, std::string advertiser,
                 std::string tagline, double loadedAt, double expirySeconds);

    AdFormat Format() const { return _format; }
    const std::string& UnitId() const { return _unitId; }
    const std::string& Advertiser() const { return _advertiser; }
    const std::string& Tagline() const { return _tagline; }
    bool IsTestAd() const;

    // Any thread: not destroyed, not shown yet, not expired.
    bool CanShowAd() const;
    // Main thread. The rewarded ad's callback runs on an SDK thread when the
    // user has earned the reward.
    void Show();
    void Show(std::function<void(const Reward&)> onReward);
    // Main thread. An ad on screen stays until the user closes it, but
    // raises nothing more.
    void Destroy();
    bool IsDestroyed() const { return _isDestroyed.load(); }

    engine::Event<> OnDismissed;
    engine::Event<const ShowFailure&> OnShowFailed;

    // The network's side: raise the events unless destroyed.
    void RaiseDismissed();
    void RaiseShowFailed(const ShowFailure& failure);
    void RaiseReward();

private:
    void FailToShow(std::string message, std::int32_t code);

    std::weak_ptr<AdNetwork> _network;
    AdFormat _format;
    std::string _unitId;
    std::string _advertiser;
    std::string _tagline;
    double _loadedAt;
    double _expirySeconds;
    std::atomic<bool> _isDestroyed{false};
    std::atomic<bool> _isShown{false};
    // Set on the main thread before the show is dispatched; read on the SDK
    // thread after the dispatcher's hand-over.
    std::function<void(const Reward&)> _onReward;
};

}  // namespace sdk::network_a
