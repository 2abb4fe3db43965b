// Network B's rewarded ad: the placement "Rewarded_Android". It leaves the
// game's time alone; a failure to show it reports NotReady.
#pragma once

#include "app/ads/network_b/FullScreenVideoAd.h"

namespace app::ads::network_b {

class RewardAd final : public FullScreenVideoAd {
public:
    static constexpr std::string_view PlacementId = "Rewarded_Android";

    RewardAd() : FullScreenVideoAd({PlacementId, false, AdsResult::NotReady, "VideoAds reward ad failed to show {} {}"})
    {
    }
};

}  // namespace app::ads::network_b
