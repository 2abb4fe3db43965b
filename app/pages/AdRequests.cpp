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

// FIXME: forward to the ads controller's rewarded request once the
// advertising subsystem exists.
void RewardedBeforeMod()
{
    ++rewardedRequests;
}

int RewardedRequestCount()
{
    return rewardedRequests;
}

}  // namespace app::AdRequests
