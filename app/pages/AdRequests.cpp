#include "app/pages/AdRequests.h"

namespace app::AdRequests {

// FIXME: forward to the ads controller's interstitial request once the
// advertising subsystem exists.
void InterstitialAfterPageHide() {}

}  // namespace app::AdRequests
