// The base of the per-format full-screen waterfalls: each holds the units of
// one format, in the order they were added, and shows the first loaded one.
#pragma once

#include "app/ads/IAds.h"

namespace app::ads {

class AdWaterfallBaseClass {
public:
    virtual ~AdWaterfallBaseClass() = default;

    // True when at least one unit has an ad loaded.
    virtual bool IsLoaded() const = 0;
    // Shows the first loaded unit's ad, or reports NotReady.
    virtual void ShowAd(AdsResultAction resultAction) = 0;
    // Appends a unit; the waterfall refers to it, its network owns it.
    virtual void AddLastToWaterfall(IAds& ads) = 0;
};

}  // namespace app::ads
