// What network B's interstitial and rewarded units share: a placement that
// is loaded after initialization and again after every show that reached
// the unit, a single pending result callback, and the mapping of the
// service's show callbacks to an AdsResult. The two units differ only in
// their placement, whether the game pauses under the ad, and what a show
// failure reports.
#pragma once

#include "app/ads/IAds.h"
#include "sdk/network_b/NetworkBTypes.h"

#include <memory>
#include <string>
#include <string_view>

namespace app::ads::network_b {

class FullScreenVideoAd : public IAds,
                          public sdk::network_b::ILoadListener,
                          public sdk::network_b::IShowListener,
                          public std::enable_shared_from_this<FullScreenVideoAd> {
public:
    // NOTE: while a show is under way a further ShowAd answers NotReady at
    // once and leaves the pending callback in place, so that every caller
    // hears exactly once.
    void ShowAd(AdsResultAction resultAction) override;
    bool IsLoaded() const override { return _isAdLoaded; }
    void LoadAd() override;

    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, sdk::network_b::LoadError error,
                          const std::string& message) override;
    void OnShowFailure(const std::string& placementId, sdk::network_b::ShowError error,
                       const std::string& message) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowClick(const std::string& placementId) override;
    void OnShowComplete(const std::string& placementId, sdk::network_b::CompletionState state) override;

    bool IsShowing() const { return static_cast<bool>(_resultAction); }

protected:
    struct Traits {
        std::string_view placementId;
        // The game's time stands still while the ad is up.
        bool isPausingGame;
        AdsResult showFailureResult;
        // "{} {}": the show error's name and the service's message.
        std::string_view showFailureLog;
    };
    explicit FullScreenVideoAd(Traits traits) : _traits(traits) {}

private:
    void OnAdResult(AdsResult result);

    Traits _traits;
    bool _isAdLoaded = false;
    AdsResultAction _resultAction;
};

}  // namespace app::ads::network_b
