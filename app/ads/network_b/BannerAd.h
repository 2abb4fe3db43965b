// Network B's banner: the placement "Banner_Android" at the bottom centre.
// It is loaded once after initialization; the first successful load hides
// it and hands it to the banner waterfall through OnLoadedEvent, and later
// loads (the service refreshes its banner) change nothing. A failed load is
// logged and not retried.
#pragma once

#include "app/ads/IBanner.h"
#include "engine/core/Event.h"

#include <memory>
#include <string>
#include <string_view>

namespace app::ads::network_b {

class BannerAd final : public IBanner, public std::enable_shared_from_this<BannerAd> {
public:
    static constexpr std::string_view PlacementId = "Banner_Android";

    engine::SubscriptionId SubscribeOnLoadedEvent(LoadedHandler handler) override;
    void UnsubscribeOnLoadedEvent(engine::SubscriptionId id) override;
    void Show() override;
    void Hide() override;

    void LoadAd();
    bool IsBannerLoaded() const { return _isBannerLoaded; }

private:
    void OnLoaded();
    void OnFailedToLoad(const std::string& message);

    bool _isBannerLoaded = false;
    engine::Event<IBanner&> _onLoadedEvent;
};

}  // namespace app::ads::network_b
