// The app-open waterfall: network A's app-open unit only. It shows one
// app-open ad at a time, whatever its callers do.
#pragma once

#include "app/ads/AdWaterfallBaseClass.h"
#include "engine/core/CancellationToken.h"

#include <list>

namespace app::ads {

class AppOpenAdWaterfall final : public AdWaterfallBaseClass {
public:
    AppOpenAdWaterfall() = default;
    ~AppOpenAdWaterfall() override;
    AppOpenAdWaterfall(const AppOpenAdWaterfall&) = delete;
    AppOpenAdWaterfall& operator=(const AppOpenAdWaterfall&) = delete;

    bool IsLoaded() const override { return GetLoadedAd() != nullptr; }
    // While an ad shown here has not reported, does nothing at all (the
    // callback is not called). Otherwise shows the first loaded unit, or
    // reports NotReady at once.
    void ShowAd(AdsResultAction resultAction) override;
    void AddLastToWaterfall(IAds& ads) override { _appOpenAds.push_back(&ads); }

    IAds* GetLoadedAd() const;
    bool IsAppOpenClosed() const { return _isAppOpenClosed; }

private:
    std::list<IAds*> _appOpenAds;
    bool _isAppOpenClosed = true;
    // Cancelled when the waterfall goes: its destroy token, which the
    // pending result handler holds, so that a unit reporting after the
    // waterfall has gone touches nothing of it.
    engine::CancellationTokenSource _destroyed;
};

}  // namespace app::ads
