#include "app/ads/AppOpenAdWaterfall.h"

#include "app/ads/WaterfallResultRelay.h"

#include <utility>

namespace app::ads {

IAds* AppOpenAdWaterfall::GetLoadedAd() const
{
    for (IAds* unit : _appOpenAds) {
        if (unit->IsLoaded()) {
            return unit;
        }
    }
    return nullptr;
}

void AppOpenAdWaterfall::ShowAd(AdsResultAction resultAction)
{
    if (!_state->isAppOpenClosed) {
        return;
    }
    IAds* unit = GetLoadedAd();
    if (unit == nullptr) {
        if (resultAction) {
            resultAction(AdsResult::NotReady);
        }
        return;
    }
    _state->isAppOpenClosed = false;
    std::weak_ptr<State> state = _state;
    // The relay brings the whole chain to the main thread, the flag
    // included, so that it is never written by two threads.
    unit->ShowAd(OnMainThread([resultAction = std::move(resultAction), state](AdsResult result) {
        if (resultAction) {
            resultAction(result);
        }
        if (auto live = state.lock()) {
            live->isAppOpenClosed = true;
        }
    }));
}

}  // namespace app::ads
