/*
 * Gives FullScreenAdUnit the interstitial identifier and holds the clock and pointer input from
 * the start of ShowAd until a result is reported.
 */
#include "app/ads/network_a/InterAd.h"

#include "app/ads/network_a/NetworkAController.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace app::ads::network_a {

InterAd::InterAd(NetworkAController& networkAController)
    : FullScreenAdUnit(networkAController, sdk::network_a::AdFormat::Interstitial,
                       "Network A inter ad LoadAdError message is ")
{
}

const std::string& InterAd::UnitId() const
{
    return _networkAController.Keys.InterstitialAdId;
}

void InterAd::BlockScreen()
{
    engine::Time::SetTimeScale(0.0f);
    if (engine::CanvasGroup* group = BlockingImage.Get()) {
        group->SetBlocksRaycasts(true);
    }
}

// Runs before the stored callback, so the caller's handler already finds the clock running and
// input free.
void InterAd::UnblockScreen()
{
    engine::Time::SetTimeScale(1.0f);
    if (engine::CanvasGroup* group = BlockingImage.Get()) {
        group->SetBlocksRaycasts(false);
    }
}

}  // namespace app::ads::network_a
