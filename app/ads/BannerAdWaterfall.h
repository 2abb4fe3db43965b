// The banner waterfall: the first banner unit to report loaded, of either
// network, is the app's banner for the rest of the run; one that loads later
// is hidden for good. Show and Hide say whether the app wants the banner up,
// before or after a banner has been chosen.
#pragma once

#include "app/ads/IBanner.h"
#include "engine/async/MainThreadExecutor.h"
#include "engine/core/CancellationToken.h"

#include <list>
#include <memory>

namespace app::ads {

class BannerAdWaterfall {
public:
    // Main thread.
    BannerAdWaterfall();
    ~BannerAdWaterfall();
    BannerAdWaterfall(const BannerAdWaterfall&) = delete;
    BannerAdWaterfall& operator=(const BannerAdWaterfall&) = delete;

    // Appends the unit and listens for its first load.
    void AddLastToWaterfall(IBanner& banner);
    void Show();
    void Hide();

    // A unit reported loaded: the first one becomes the banner (shown if
    // the app wants it), any later one is hidden. Each unit counts once.
    // Main thread.
    void InitializeFirstLoadedBanner(IBanner& firstLoadedBanner);

    IBanner* FirstLoadedBanner() const { return _firstLoadedBanner; }
    bool IsShow() const { return _isShow; }

private:
    struct Entry {
        IBanner* banner;
        engine::SubscriptionId subscription;
    };
    // Units owned by the network controllers, which outlive the waterfall.
    std::list<Entry> _bannerAds;
    IBanner* _firstLoadedBanner = nullptr;
    bool _isShow = true;
    engine::MainThreadPoster _executor;
    // Cancelled when the waterfall goes (on the main thread): its destroy
    // token. A loaded notification may come on an SDK thread; it only posts,
    // and the job it posts reaches the waterfall only while the token is not
    // cancelled.
    engine::CancellationTokenSource _destroyed;
};

}  // namespace app::ads
