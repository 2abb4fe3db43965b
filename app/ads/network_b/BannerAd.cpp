/*
 * Loads one banner placement through the network B service and tells subscribers about the first
 * success. LoadAd hands the service two callbacks, which lead to OnLoaded or OnFailedToLoad while
 * the unit still exists. The service is looked up afresh for each call, so without one Show and
 * Hide do nothing.
 */
#include "app/ads/network_b/BannerAd.h"

#include "app/ads/AdPrivacy.h"
#include "engine/core/Log.h"
#include "sdk/network_b/NetworkB.h"

namespace app::ads::network_b {

using sdk::network_b::NetworkB;

engine::SubscriptionId BannerAd::SubscribeOnLoadedEvent(LoadedHandler handler)
{
    return _onLoadedEvent.Subscribe(std::move(handler));
}

void BannerAd::UnsubscribeOnLoadedEvent(engine::SubscriptionId id)
{
    _onLoadedEvent.Unsubscribe(id);
}

void BannerAd::LoadAd()
{
    NetworkB* service = NetworkB::Current();
    if (service == nullptr || !service->IsInitialized()) {
        // Nothing is queued for later: a call before the service is initialized has no effect, so
        // LoadAd must be called again afterwards.
        return;
    }
    // The service keeps the callbacks past this unit's life; they hold it weakly.
    std::weak_ptr<BannerAd> weak = weak_from_this();
    sdk::network_b::BannerLoadOptions options;
    options.loadCallback = [weak] {
        if (const auto self = weak.lock()) {
            self->OnLoaded();
        }
    };
    options.errorCallback = [weak](const std::string& message) {
        if (const auto self = weak.lock()) {
            self->OnFailedToLoad(message);
        }
    };
    service->SetBannerPosition(sdk::network_b::BannerPosition::BottomCenter);
    service->SetPrivacy(AdPrivacy::ForNetworkB());
    service->LoadBanner(std::string(PlacementId), std::move(options));
}

void BannerAd::OnLoaded()
{
    // Must come before the hide below, or a refresh would take down a banner that Show has put up.
    if (_isBannerLoaded) {
        return;
    }
    if (NetworkB* service = NetworkB::Current()) {
        service->HideBanner(false);
    }
    _onLoadedEvent.Invoke(*this);
    // Set after the event, so handlers still read IsBannerLoaded() as false while they run.
    _isBannerLoaded = true;
}

void BannerAd::OnFailedToLoad(const std::string& message)
{
    engine::Log::Info("VideoAds banner ad failed to load: " + message);
}

void BannerAd::Show()
{
    if (NetworkB* service = NetworkB::Current()) {
        service->ShowBanner(std::string(PlacementId));
    }
}

void BannerAd::Hide()
{
    if (NetworkB* service = NetworkB::Current()) {
        service->HideBanner(false);
    }
}

}  // namespace app::ads::network_b
