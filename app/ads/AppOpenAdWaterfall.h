// The app-open waterfall: network A's app-open unit only. It shows one
// app-open ad at a time, whatever its callers do.
#pragma once

#include "app/ads/AdWaterfallBaseClass.h"

#include <list>
#include <memory>

namespace app::ads {

class AppOpenAdWaterfall final : public AdWaterfallBaseClass {
public:
    bool IsLoaded() const override { return GetLoadedAd() != nullptr; }
    // While an ad shown here has not reported, does nothing at all (the
    // callback is not called). Otherwise shows the first loaded unit, or
    // reports NotReady at once.
    void ShowAd(AdsResultAction resultAction) override;
    void AddLastToWaterfall(IAds& ads) override { _appOpenAds.push_back(&ads); }

    IAds* GetLoadedAd() const;
    bool IsAppOpenClosed() const { return _state->isAppOpenClosed; }

private:
    // Shared with the pending result handler, which holds it weakly, so a
    // unit that reports after the waterfall has gone touches nothing.
    struct State {
        bool isAppOpenClosed = true;
    };

    std::list<IAds*> _appOpenAds;
    std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace app::ads
