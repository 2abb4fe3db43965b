#include "app/ads/network_a/FullScreenAdUnit.h"

#include "app/ads/AdPrivacy.h"
#include "app/ads/network_a/NetworkAController.h"

namespace app::ads::network_a {

using sdk::network_a::FullScreenAd;

FullScreenAdUnit::FullScreenAdUnit(NetworkAController& networkAController, sdk::network_a::AdFormat format,
                                   std::string failurePrefix)
    : NetworkAUnit(networkAController, std::move(failurePrefix)), _format(format)
{
}

FullScreenAdUnit::~FullScreenAdUnit()
{
    DestroyHeldAd();
}

void FullScreenAdUnit::DestroyHeldAd()
{
    if (_ad != nullptr) {
        _ad->Destroy();
        _ad.reset();
    }
}

bool FullScreenAdUnit::IsLoaded() const
{
    return _ad != nullptr && _ad->CanShowAd();
}

void FullScreenAdUnit::LoadAd()
{
    // The held ad goes first, even when the checks below stop the load.
    DestroyHeldAd();
    const std::string& unitId = UnitId();
    if (!MayLoad(unitId)) {
        return;
    }
    _flags->isLoading = true;
    const Link link = MakeLink();
    FullScreenAd::Load(
        _format, unitId, AdPrivacy::RequestForNetworkA(),
        [link](std::shared_ptr<FullScreenAd> ad, const std::optional<sdk::network_a::LoadFailure>& error) {
            AdCallback(link, std::move(ad), error);
        });
}

void FullScreenAdUnit::AdCallback(const Link& link, std::shared_ptr<FullScreenAd> ad,
                                  const std::optional<sdk::network_a::LoadFailure>& error)
{
    // On the SDK's thread: only the flags and the log are touched here.
    link.flags->isLoading = false;
    if (error || ad == nullptr) {
        link.OnFailedToLoad(error);
        return;
    }
    link.OnMainThread([ad = std::move(ad)](NetworkAUnit& unit) { static_cast<FullScreenAdUnit&>(unit).OnLoaded(ad); });
}

void FullScreenAdUnit::OnLoaded(std::shared_ptr<FullScreenAd> ad)
{
    _retryDelayer.Reset();
    // A load that ended while another had started meanwhile: keep the
    // newest, and destroy what is dropped.
    DestroyHeldAd();
    _ad = std::move(ad);
    SubscribeEvents(_ad);
}

void FullScreenAdUnit::SubscribeEvents(const std::shared_ptr<FullScreenAd>& ad)
{
    const Link link = MakeLink();
    std::weak_ptr<FullScreenAd> weak = ad;
    ad->OnDismissed.Subscribe([link, weak] {
        if (auto held = weak.lock()) {
            QueueResultAndReload(link, held, AdsResult::Watched);
        }
    });
    ad->OnShowFailed.Subscribe([link, weak](const sdk::network_a::ShowFailure&) {
        if (auto held = weak.lock()) {
            QueueResultAndReload(link, held, AdsResult::Error);
        }
    });
}

void FullScreenAdUnit::QueueResultAndReload(const Link& link, const std::shared_ptr<FullScreenAd>& ad, AdsResult result)
{
    link.OnMainThread([ad, result](NetworkAUnit& unit) {
        auto& self = static_cast<FullScreenAdUnit&>(unit);
        // An ad that was replaced or destroyed meanwhile has nothing to say.
        if (self._ad != ad) {
            return;
        }
        self.OnAdResult(result);
        self.LoadAd();
    });
}

void FullScreenAdUnit::ShowAd(AdsResultAction resultAction)
{
    _resultAction = std::move(resultAction);
    BlockScreen();
    if (IsLoaded()) {
        Present(*_ad);
        return;
    }
    OnAdResult(AdsResult::NotReady);
}

void FullScreenAdUnit::OnAdResult(AdsResult result)
{
    UnblockScreen();
    // Taken before the call, so that a callback that shows again keeps its
    // own new callback.
    AdsResultAction action = std::move(_resultAction);
    _resultAction = nullptr;
    if (action) {
        action(result);
    }
}

}  // namespace app::ads::network_a
