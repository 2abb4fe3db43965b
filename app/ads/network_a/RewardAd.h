// Network A's rewarded unit. It reports Watched when the user has earned the
// reward, which may be before the ad is closed. Closed before the reward, it
// reports NotReady and reloads, so that every show gets its one result. It
// blocks nothing while its ad is up.
#pragma once

#include "app/ads/network_a/FullScreenAdUnit.h"

namespace app::ads::network_a {

class RewardAd final : public FullScreenAdUnit {
public:
    explicit RewardAd(NetworkAController& networkAController);

private:
    const std::string& UnitId() const override;
    void SubscribeEvents(const std::shared_ptr<sdk::network_a::FullScreenAd>& ad) override;
    void Present(sdk::network_a::FullScreenAd& ad) override;
};

}  // namespace app::ads::network_a
