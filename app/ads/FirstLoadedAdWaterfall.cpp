/*
 * Asks the units in their stored order and lets the first loaded one show, its callback wrapped to
 * arrive on the main thread; with none loaded it answers NotReady itself.
 */
#include "app/ads/FirstLoadedAdWaterfall.h"

#include "app/ads/WaterfallResultRelay.h"

#include <utility>

namespace app::ads {

IAds* FirstLoadedAdWaterfall::GetLoadedAd() const
{
    for (IAds* unit : _ads) {
        if (unit->IsLoaded()) {
            return unit;
        }
    }
    return nullptr;
}

void FirstLoadedAdWaterfall::ShowAd(AdsResultAction resultAction)
{
    if (IAds* unit = GetLoadedAd()) {
        unit->ShowAd(OnMainThread(std::move(resultAction)));
        return;
    }
    if (resultAction) {
        resultAction(AdsResult::NotReady);
    }
}

}  // namespace app::ads
