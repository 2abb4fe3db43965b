#include "app/pages/AdRequests.h"

#include "app/ads/AdsController.h"

namespace app::AdRequests {

void InterstitialAfterPageHide()
{
    if (ads::AdsController* controller = ads::AdsController::Instance()) {
        controller->ShowInterAd();
    }
}

namespace {
int rewardedRequests = 0;
}

void RewardedBeforeMod()
{
    ++rewardedRequests;
    if (ads::AdsController* controller = ads::AdsController::Instance()) {
        controller->ShowRewardAd();
    }
}

int RewardedRequestCount()
{
    return rewardedRequests;
}

}  // namespace app::AdRequests
