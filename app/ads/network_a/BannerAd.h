// Network A's banner unit: a 320 x 50 view at the bottom of the screen that
// is kept hidden once loaded and announced through OnLoadedEvent; the
// banner waterfall decides whether it shows. Failed loads back off and
// retry; a no-fill answer switches the unit off for the run, leaving a view
// that had loaded before where it is.
//
// The view raises its events on SDK threads. There the unit only hides the
// view that loaded (an atomic of the view), clears its loading flag, writes
// its log line and decides between giving up and retrying. Announcing the
// view, resetting the back-off and every reload run on the main thread, so
// the waterfall and anything it touches hear of the banner there.
#pragma once

#include "app/ads/IBanner.h"
#include "app/ads/network_a/NetworkAUnit.h"
#include "engine/core/Event.h"
#include "sdk/network_a/BannerStrip.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace app::ads::network_a {

class BannerAd final : public IBanner, public NetworkAUnit {
public:
    explicit BannerAd(NetworkAController& networkAController);
    ~BannerAd() override;

    engine::SubscriptionId SubscribeOnLoadedEvent(LoadedHandler handler) override;
    void UnsubscribeOnLoadedEvent(engine::SubscriptionId id) override;
    // Act on the view held at the time of the call. Main thread.
    void Show() override;
    void Hide() override;

    // Destroys the held view, then builds, subscribes and loads a new one
    // unless the identifier is missing, the SDK is not ready, a load is under
    // way or the network answered no fill. Main thread.
    void LoadAd() override;

    // The view held now, for the script commands and tests.
    const std::shared_ptr<sdk::network_a::BannerStrip>& View() const { return _bannerAd; }

    engine::Event<IBanner&> OnLoadedEvent;

private:
    // Main thread, for the view of `generation` that has just loaded.
    void OnLoaded(std::uint64_t generation);
    void DestroyView();

    std::shared_ptr<sdk::network_a::BannerStrip> _bannerAd;
    engine::SubscriptionId _loadedSubscription;
    // Which view the SDK's callbacks belong to: bumped whenever a view is
    // dropped, so the late answers of an old view change nothing.
    std::shared_ptr<std::atomic<std::uint64_t>> _generation = std::make_shared<std::atomic<std::uint64_t>>(0);
};

}  // namespace app::ads::network_a
