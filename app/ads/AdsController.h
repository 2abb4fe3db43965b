// The app's single entry point to advertising. When created it makes the
// cool-down timer, one waterfall per format and both networks' controllers;
// before the first frame it runs the consent step, and when that is over it
// fills the waterfalls (network A's units first, network B's second) and
// starts both networks loading.
//
// Every full-screen request passes one gate: no full-screen ad on screen,
// and the cool-down after the last watched ad run out. A refused request is
// answered NotReady at once and touches nothing else. Losing the
// application's focus requests an app-open ad.
#pragma once

#include "app/ads/AdsTimer.h"
#include "app/ads/AppOpenAdWaterfall.h"
#include "app/ads/BannerAdWaterfall.h"
#include "app/ads/GeneralAdSettings.h"
#include "app/ads/InterAdWaterfall.h"
#include "app/ads/RewardAdWaterfall.h"
#include "app/pages/AdRequests.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"
#include "engine/ui/CanvasGroup.h"

#include <memory>

namespace sdk::network_b {
class NetworkB;
}
namespace sdk::network_a {
class AdNetwork;
class NativeAdNetwork;
}  // namespace sdk::network_a

namespace app::ads {

namespace network_a {
class NetworkAController;
}
namespace network_b {
class VideoAdsController;
}
namespace native {
class NativeAdController;
}

// How often the gate let the full-screen requests of one format through and
// how often it refused them, the app's own requests (which nobody else
// hears) included.
struct GateCounts {
    int passed = 0;
    int refused = 0;
};

struct GateAnswers {
    GateCounts appOpen;
    GateCounts inter;
    GateCounts reward;
};

class AdsController final : public engine::Singleton<AdsController>, public IPageAdRequests {
public:
    AdsController();
    // With the settings given in code instead of by the scene data.
    explicit AdsController(std::shared_ptr<GeneralAdSettings> settings);
    ~AdsController() override;

    // Each answers the callback (which may be empty) exactly once with the
    // request's outcome. Main thread.
    void ShowAppOpenAd(AdsResultAction resultAction = {});
    void ShowInterAd(AdsResultAction resultAction = {});
    void ShowRewardAd(AdsResultAction resultAction = {});
    void ShowBanner();
    void HideBanner();

    // The pages' requests: an interstitial and a rewarded ad without a
    // callback.
    void InterstitialAfterPageHide() override { ShowInterAd(); }
    void RewardedBeforeMod() override { ShowRewardAd(); }

    // Null until the component is created, and when the settings could not
    // be read (the app then runs without ads).
    network_a::NetworkAController* NetworkAController() const { return _networkAController.get(); }
    network_b::VideoAdsController* VideoAdsController() const { return _videoAdsController.get(); }
    // Network A's native ad pool (its controller owns it); null without
    // usable settings.
    native::NativeAdController* NativeAdController() const;
    const NetworkAParameters* NetworkASettings() const
    {
        return _isUsable ? _adSettings->NetworkASettings().get() : nullptr;
    }

    // Whether a full-screen request would pass the gate now.
    bool IsGateOpen() const { return !_isAdShowing && (_timer == nullptr || _timer->IsTimerEnd()); }
    bool IsAdShowing() const { return _isAdShowing; }
    const GateAnswers& GateAnswersSoFar() const { return _gateAnswers; }
    // Whether the consent step has ended and the waterfalls hold their units.
    bool IsLoadingAds() const { return _isLoadingAds; }

    // The waterfalls, for the pages that look at them and for tests.
    AppOpenAdWaterfall& AppOpenWaterfall() { return *_appOpenAd; }
    BannerAdWaterfall& BannerWaterfall() { return *_bannerAd; }
    InterAdWaterfall& InterWaterfall() { return *_interAd; }
    RewardAdWaterfall& RewardWaterfall() { return *_rewardAd; }

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    void ShowThroughGate(AdWaterfallBaseClass& waterfall, GateCounts& counts, AdsResultAction resultAction);
    void StartLoadingAds();
    void AddNetworkAToWaterfall();
    void AddVideoAdsToWaterfall();
    void StartTimerIfAdsWatched(AdsResult adsResult);
    void SetAdShowing() { _isAdShowing = true; }
    void SetAdNotShowing() { _isAdShowing = false; }
    void StartNetworkBService();
    void StartNetworkAService();
    void StartNativeAdService();

    std::shared_ptr<GeneralAdSettings> _adSettings;
    engine::Ref<engine::CanvasGroup> _blockingImage;

    // The service stand-in of network B when this controller started it
    // (none was running). Declared before the network controllers so that
    // it outlives them.
    std::unique_ptr<sdk::network_b::NetworkB> _networkBService;
    // Network A's stand-in when this controller started it.
    std::shared_ptr<sdk::network_a::AdNetwork> _networkAService;
    std::unique_ptr<sdk::network_a::NativeAdNetwork> _nativeAdService;
    std::unique_ptr<network_a::NetworkAController> _networkAController;
    std::unique_ptr<network_b::VideoAdsController> _videoAdsController;
    // The waterfalls refer to the networks' units and go first.
    std::unique_ptr<AppOpenAdWaterfall> _appOpenAd;
    std::unique_ptr<BannerAdWaterfall> _bannerAd;
    std::unique_ptr<InterAdWaterfall> _interAd;
    std::unique_ptr<RewardAdWaterfall> _rewardAd;
    std::unique_ptr<AdsTimer> _timer;
    // A changed choice on the settings page holds for every later request.
    engine::ScopedSubscription _privacyChanged;
    GateAnswers _gateAnswers;
    bool _isAdShowing = false;
    bool _isLoadingAds = false;
    bool _isUsable = false;
};

}  // namespace app::ads
