// Network B's interstitial: the placement "Interstitial_Android". The game's
// time stands still while it is up; a failure to show it reports Error.
#pragma once

#include "app/ads/network_b/FullScreenVideoAd.h"

namespace app::ads::network_b {

class InterAd final : public FullScreenVideoAd {
public:
    static constexpr std::string_view PlacementId = "Interstitial_Android";

    InterAd() : FullScreenVideoAd({PlacementId, true, AdsResult::Error, "VideoAds inter ad failed to show {} {}"}) {}
};

}  // namespace app::ads::network_b
