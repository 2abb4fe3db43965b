// What the user sees of network A: full-screen ads and the consent form on
// an overlay above the app, banners in their strip. The network tells the
// view what to show; the view calls back when the user acts. Main thread.
#pragma once

#include "sdk/network_a/AdErrors.h"

#include <functional>
#include <string>
#include <vector>

namespace sdk::network_a {

struct FullScreenFrame {
    AdFormat format = AdFormat::Interstitial;
    std::string advertiser;
    std::string tagline;
    bool isTestAd = false;
    // Seconds until the close button appears (0: it shows).
    double closeInSeconds = 0.0;
    // Rewarded ads: seconds until the reward (0: earned).
    double rewardInSeconds = 0.0;
};

struct BannerFrame {
    std::string advertiser;
    bool isTestAd = false;
    int width = 320;
    int height = 50;
};

class PresentationView {
public:
    struct Actions {
        std::function<void()> close;
        std::function<void(bool isAgreed)> answerConsent;
    };

    virtual ~PresentationView() = default;
    virtual void SetActions(Actions actions) = 0;
    // Shows or updates the full-screen ad.
    virtual void ShowFullScreen(const FullScreenFrame& frame) = 0;
    virtual void HideFullScreen() = 0;
    virtual void ShowConsentForm() = 0;
    virtual void HideConsentForm() = 0;
    // The banners that are visible now, bottom first; empty hides the strip.
    virtual void ShowBanners(const std::vector<BannerFrame>& banners) = 0;
};

}  // namespace sdk::network_a
