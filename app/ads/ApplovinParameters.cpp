/*
 * Hands five strings to a field visitor, each under a quoted name that stays the same if the
 * member behind it is renamed.
 */
#include "app/ads/ApplovinParameters.h"

#include "engine/core/FieldVisitor.h"

namespace app::ads {

void ApplovinParameters::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("SdkKey", _sdkKey);
    visitor.Field("AppOpenAdUnitId", _appOpenAdUnitId);
    visitor.Field("BannerAdUnitId", _bannerAdUnitId);
    visitor.Field("InterstitialAdUnitId", _interstitialAdUnitId);
    visitor.Field("RewardedAdUnitId", _rewardedAdUnitId);
}

}  // namespace app::ads
