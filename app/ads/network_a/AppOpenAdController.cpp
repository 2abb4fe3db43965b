/*
 * Supplies the app-open identifier and the clock handling to FullScreenAdUnit, which does the
 * loading, showing and reporting.
 */
#include "app/ads/network_a/AppOpenAdController.h"

#include "app/ads/network_a/NetworkAController.h"
#include "engine/core/Time.h"

namespace app::ads::network_a {

AppOpenAdController::AppOpenAdController(NetworkAController& networkAController)
    : FullScreenAdUnit(networkAController, sdk::network_a::AdFormat::AppOpen,
                       "Network A app open ad LoadAdError message is ")
{
}

const std::string& AppOpenAdController::UnitId() const
{
    return _networkAController.Keys.AppOpenAdId;
}

void AppOpenAdController::BlockScreen()
{
    // ShowAd calls this before it checks for a loaded ad; without one, OnAdResult restarts the
    // clock within the same call.
    engine::Time::SetTimeScale(0.0f);
}

void AppOpenAdController::UnblockScreen()
{
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace app::ads::network_a
