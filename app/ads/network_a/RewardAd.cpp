#include "app/ads/network_a/RewardAd.h"

#include "app/ads/network_a/NetworkAController.h"

namespace app::ads::network_a {

using sdk::network_a::FullScreenAd;

RewardAd::RewardAd(NetworkAController& networkAController)
    : FullScreenAdUnit(networkAController, sdk::network_a::AdFormat::Rewarded,
                       "Network A reward ad LoadAdError message is ")
{
}

const std::string& RewardAd::UnitId() const
{
    return _networkAController.Keys.RewardedAdId;
}

void RewardAd::SubscribeEvents(const std::shared_ptr<FullScreenAd>& ad)
{
    const Link link = MakeLink();
    std::weak_ptr<FullScreenAd> weak = ad;
    // Once the reward is earned, the reload destroys the ad, so a close
    // after it raises nothing; a close before it reports NotReady.
    ad->OnDismissed.Subscribe([link, weak] {
        if (auto held = weak.lock()) {
            QueueResultAndReload(link, held, AdsResult::NotReady);
        }
    });
    ad->OnShowFailed.Subscribe([link, weak](const sdk::network_a::ShowFailure&) {
        if (auto held = weak.lock()) {
            QueueResultAndReload(link, held, AdsResult::Error);
        }
    });
}

void RewardAd::Present(FullScreenAd& ad)
{
    const Link link = MakeLink();
    std::weak_ptr<FullScreenAd> weak = ad.weak_from_this();
    // HandleUserEarnedReward, on the SDK's thread.
    ad.Show([link, weak](const sdk::network_a::Reward&) {
        if (auto held = weak.lock()) {
            QueueResultAndReload(link, held, AdsResult::Watched);
        }
    });
}

}  // namespace app::ads::network_a
