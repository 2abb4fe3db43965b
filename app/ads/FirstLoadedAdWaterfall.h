// The interstitial and rewarded waterfalls' common rule: ask the units in
// the order they were added and show the first one that has an ad loaded.
// Units are never removed; one that has given up simply never reports
// loaded, so the ones after it are asked.
#pragma once

#include "app/ads/AdWaterfallBaseClass.h"

#include <list>

namespace app::ads {

class FirstLoadedAdWaterfall : public AdWaterfallBaseClass {
public:
    bool IsLoaded() const override { return GetLoadedAd() != nullptr; }
    // The first loaded unit's ShowAd with the callback, or NotReady at once.
    void ShowAd(AdsResultAction resultAction) override;
    void AddLastToWaterfall(IAds& ads) override { _ads.push_back(&ads); }

    // The first unit whose IsLoaded holds, or null.
    IAds* GetLoadedAd() const;

private:
    // Units owned by the network controllers, which live as long as the
    // waterfall's owner.
    std::list<IAds*> _ads;
};

}  // namespace app::ads
