#include "app/ads/NetworkAKeys.h"

namespace app::ads {

const NetworkAKeys& NetworkAKeys::TestKeys()
{
    static const NetworkAKeys keys{
        "ca-app-pub-3940256099942544/9257395921", "ca-app-pub-3940256099942544/6300978111",
        "ca-app-pub-3940256099942544/1033173712", "ca-app-pub-3940256099942544/5224354917",
        "ca-app-pub-3940256099942544/2247696110",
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
