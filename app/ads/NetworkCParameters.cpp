/*
 * Hands five strings to a field visitor, each under a quoted name that does not depend on what its
 * member is called.
 */
#include "app/ads/NetworkCParameters.h"

#include "engine/core/FieldVisitor.h"

namespace app::ads {

void NetworkCParameters::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("SdkKey", _sdkKey);
    visitor.Field("AppOpenAdUnitId", _appOpenAdUnitId);
    visitor.Field("BannerAdUnitId", _bannerAdUnitId);
    visitor.Field("InterstitialAdUnitId", _interstitialAdUnitId);
    visitor.Field("RewardedAdUnitId", _rewardedAdUnitId);
}

}  // namespace app::ads
