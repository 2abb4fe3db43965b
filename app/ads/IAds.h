// The contract of a full-screen ad unit (app-open, interstitial, rewarded)
// of any network.
#pragma once

#include "app/ads/AdsResult.h"

#include <functional>

namespace app::ads {

using AdsResultAction = std::function<void(AdsResult)>;

class IAds {
public:
    virtual ~IAds() = default;

    // Shows the loaded ad, or reports NotReady before returning when there
    // is none. The callback (which may be empty) is kept until the unit
    // reports, called at most once, on the main thread, then forgotten.
    virtual void ShowAd(AdsResultAction resultAction) = 0;
    // Whether ShowAd would show an ad now.
    virtual bool IsLoaded() const = 0;
    // Asks for a fresh ad; returns at once, the load ends later.
    virtual void LoadAd() = 0;
};

}  // namespace app::ads
