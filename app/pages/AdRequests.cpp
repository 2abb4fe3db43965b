#include "app/pages/AdRequests.h"

#include "app/ads/AdsController.h"

namespace app::AdRequests {

void InterstitialAfterPageHide()
{
    if (ads::AdsController* controller = ads::AdsController::Instance()) {
        controller->ShowInterAd();
    }
}

}  // namespace app::AdRequests
