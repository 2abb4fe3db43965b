#include "app/ads/network_a/AppOpenAdController.h"

#include "app/ads/network_a/AdmobController.h"
#include "engine/core/Time.h"

namespace app::ads::network_a {

AppOpenAdController::AppOpenAdController(AdmobController& admobController)
    : FullScreenAdUnit(admobController, sdk::network_a::AdFormat::AppOpen, "Admob app open ad LoadAdError message is ")
{
}

const std::string& AppOpenAdController::UnitId() const
{
    return _admobController.Keys.AppOpenAdId;
}

void AppOpenAdController::BlockScreen()
{
    engine::Time::SetTimeScale(0.0f);
}

void AppOpenAdController::UnblockScreen()
{
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace app::ads::network_a
