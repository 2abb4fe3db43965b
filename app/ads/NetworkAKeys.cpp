/*
 * Supplies a fixed set of test identifiers and hands a set's five strings to a field visitor by
 * name.
 */
#include "app/ads/NetworkAKeys.h"

namespace app::ads {

const NetworkAKeys& NetworkAKeys::TestKeys()
{
    // Filled by position, so the order must follow the struct's members: app-open, banner,
    // interstitial, rewarded, native.
    static const NetworkAKeys keys{
        "neta-pub-7000000000000001/2000000001", "neta-pub-7000000000000001/2000000002",
        "neta-pub-7000000000000001/2000000003", "neta-pub-7000000000000001/2000000004",
        "neta-pub-7000000000000001/2000000005",
    };
    return keys;
}

void NetworkAKeys::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("AppOpenAdId", AppOpenAdId);
    visitor.Field("BannerAdId", BannerAdId);
    visitor.Field("InterstitialAdId", InterstitialAdId);
    visitor.Field("RewardedAdId", RewardedAdId);
    visitor.Field("NativeAdId", NativeAdId);
}

}  // namespace app::ads
