#include "app/ads/AppOpenAdWaterfall.h"

#include "app/ads/WaterfallResultRelay.h"

#include <utility>

namespace app::ads {

AppOpenAdWaterfall::~AppOpenAdWaterfall()
{
    _destroyed.Cancel();
}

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
    if (!_isAppOpenClosed) {
        return;
    }
    IAds* unit = GetLoadedAd();
    if (unit == nullptr) {
        if (resultAction) {
            resultAction(AdsResult::NotReady);
        }
        return;
    }
    _isAppOpenClosed = false;
    // The relay brings the whole chain to the main thread, the flag
    // included, so that it is never written by two threads.
    unit->ShowAd(
        OnMainThread([resultAction = std::move(resultAction), this, destroyed = _destroyed.Token()](AdsResult result) {
            if (resultAction) {
                resultAction(result);
            }
            if (!destroyed.IsCancellationRequested()) {
                _isAppOpenClosed = true;
            }
        }));
}

}  // namespace app::ads
