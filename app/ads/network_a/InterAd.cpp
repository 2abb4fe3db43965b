#include "app/ads/network_a/InterAd.h"

#include "app/ads/network_a/AdmobController.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace app::ads::network_a {

InterAd::InterAd(AdmobController& admobController)
    : FullScreenAdUnit(admobController, sdk::network_a::AdFormat::Interstitial,
                       "Admob inter ad LoadAdError message is ")
{
}

const std::string& InterAd::UnitId() const
{
    return _admobController.Keys.InterstitialAdId;
}

void InterAd::BlockScreen()
{
    engine::Time::SetTimeScale(0.0f);
    if (engine::CanvasGroup* group = BlockingImage.Get()) {
        group->SetBlocksRaycasts(true);
    }
}

void InterAd::UnblockScreen()
{
    engine::Time::SetTimeScale(1.0f);
    if (engine::CanvasGroup* group = BlockingImage.Get()) {
        group->SetBlocksRaycasts(false);
    }
}

}  // namespace app::ads::network_a
