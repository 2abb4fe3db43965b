#include "app/ads/network_a/BannerAd.h"

#include "app/ads/AdPrivacy.h"
#include "app/ads/network_a/NetworkAController.h"

namespace app::ads::network_a {

using sdk::network_a::BannerStrip;

BannerAd::BannerAd(NetworkAController& networkAController)
    : NetworkAUnit(networkAController, "Network A banner ad LoadAdError message is ")
{
}

BannerAd::~BannerAd()
{
    DestroyView();
}

engine::SubscriptionId BannerAd::SubscribeOnLoadedEvent(LoadedHandler handler)
{
    return OnLoadedEvent.Subscribe(std::move(handler));
}

void BannerAd::UnsubscribeOnLoadedEvent(engine::SubscriptionId id)
{
    OnLoadedEvent.Unsubscribe(id);
}

void BannerAd::Show()
{
    if (_bannerAd != nullptr) {
        _bannerAd->Show();
    }
}

void BannerAd::Hide()
{
    if (_bannerAd != nullptr) {
        _bannerAd->Hide();
    }
}

void BannerAd::DestroyView()
{
    ++*_generation;
    if (_bannerAd != nullptr) {
        _bannerAd->Destroy();
        _bannerAd.reset();
        // A destroyed view never answers the load it had under way; left
        // set, the flag would keep the unit from ever loading again.
        _flags->isLoading = false;
    }
    _loadedSubscription = {};
}

void BannerAd::LoadAd()
{
    // The held view goes first, even when the checks below stop the load.
    DestroyView();
    const std::string& unitId = _networkAController.Keys.BannerAdId;
    if (!MayLoad(unitId)) {
        return;
    }
    _flags->isLoading = true;
    const std::uint64_t generation = *_generation;
    _bannerAd =
        BannerStrip::Create(unitId, sdk::network_a::BannerSize::Standard(), sdk::network_a::BannerPosition::Bottom);
    const Link link = MakeLink();
    std::weak_ptr<BannerStrip> weakView = _bannerAd;
    auto current = _generation;
    // Once per view: later loaded notifications of the same view (its own
    // refreshes) neither hide it nor announce it again.
    auto isAnnounced = std::make_shared<std::atomic<bool>>(false);
    _loadedSubscription = _bannerAd->OnLoaded.Subscribe([link, weakView, current, generation, isAnnounced] {
        if (*current != generation || isAnnounced->exchange(true)) {
            return;
        }
        link.flags->isLoading = false;
        // Hidden at once, before the strip could draw it.
        if (auto view = weakView.lock()) {
            view->Hide();
        }
        link.OnMainThread([generation](NetworkAUnit& unit) { static_cast<BannerAd&>(unit).OnLoaded(generation); });
    });
    _bannerAd->OnLoadFailed.Subscribe([link, current, generation](const sdk::network_a::LoadFailure& error) {
        if (*current != generation) {
            return;
        }
        link.flags->isLoading = false;
        link.OnFailedToLoad(error);
    });
    _bannerAd->Load(AdPrivacy::RequestForNetworkA());
}

void BannerAd::OnLoaded(std::uint64_t generation)
{
    if (*_generation != generation || _bannerAd == nullptr) {
        return;
    }
    _retryDelayer.Reset();
    if (_loadedSubscription) {
        _bannerAd->OnLoaded.Unsubscribe(_loadedSubscription);
        _loadedSubscription = {};
    }
    OnLoadedEvent.Invoke(*this);
}

}  // namespace app::ads::network_a
