// The family of network A's full-screen units (app-open, interstitial,
// rewarded): each keeps one ad loaded, retries failed loads with the
// back-off, gives up for the run after a no-fill answer, shows its ad on
// request, reports one AdsResult per show on the main thread, and reloads
// after every show that has reported. The formats differ in what they block
// while showing and in when they report Watched.
#pragma once

#include "app/ads/IAds.h"
#include "app/ads/network_a/NetworkAUnit.h"
#include "sdk/network_a/FullScreenAd.h"

#include <memory>
#include <string>

namespace app::ads::network_a {

class FullScreenAdUnit : public IAds, public NetworkAUnit {
public:
    ~FullScreenAdUnit() override;

    void ShowAd(AdsResultAction resultAction) override;
    bool IsLoaded() const override;
    void LoadAd() override;

protected:
    FullScreenAdUnit(NetworkAController& networkAController, sdk::network_a::AdFormat format,
                     std::string failurePrefix);

    // The identifier of the unit's format in the controller's keys.
    virtual const std::string& UnitId() const = 0;
    virtual void BlockScreen() {}
    virtual void UnblockScreen() {}
    // Subscribes to the held ad's events (closed, then failed; the rewarded
    // unit differs).
    virtual void SubscribeEvents(const std::shared_ptr<sdk::network_a::FullScreenAd>& ad);
    // Asks the SDK to show the held ad.
    virtual void Present(sdk::network_a::FullScreenAd& ad) { ad.Show(); }

    // Main thread: unblocks, then hands the result to the stored callback
    // and forgets it.
    void OnAdResult(AdsResult result);
    // Any thread: queues { OnAdResult(result), LoadAd() } for the main
    // thread, if `ad` is still the one held then.
    static void QueueResultAndReload(const Link& link, const std::shared_ptr<sdk::network_a::FullScreenAd>& ad,
                                     AdsResult result);

    std::shared_ptr<sdk::network_a::FullScreenAd> _ad;
    AdsResultAction _resultAction;

private:
    static void AdCallback(const Link& link, std::shared_ptr<sdk::network_a::FullScreenAd> ad,
                           const std::optional<sdk::network_a::LoadFailure>& error);
    void OnLoaded(std::shared_ptr<sdk::network_a::FullScreenAd> ad);
    void DestroyHeldAd();

    sdk::network_a::AdFormat _format;
};

}  // namespace app::ads::network_a
