// Network B's controller: makes its three units (banner, interstitial,
// rewarded), initializes the service when asked, and loads every unit once
// the service is ready. A failed initialization is logged; network B then
// stays silent for the run.
#pragma once

#include "app/ads/VideoAdsParameters.h"
#include "app/ads/network_b/BannerAd.h"
#include "app/ads/network_b/InterAd.h"
#include "app/ads/network_b/RewardAd.h"
#include "engine/core/Event.h"
#include "sdk/network_b/NetworkBTypes.h"

#include <memory>

namespace app::ads::network_b {

class VideoAdsController {
public:
    // Makes the units; does not talk to the service.
    VideoAdsController(std::shared_ptr<const VideoAdsParameters> parameters, bool isTest);
    ~VideoAdsController();
    VideoAdsController(const VideoAdsController&) = delete;
    VideoAdsController& operator=(const VideoAdsController&) = delete;

    // Asks the service to initialize with the game id and the test flag.
    void StartLoadingAds();

    const VideoAdsParameters* Parameters() const { return _parameters.get(); }
    network_b::BannerAd& BannerAd() const { return *_bannerAd; }
    network_b::InterAd& InterAd() const { return *_interAd; }
    network_b::RewardAd& RewardAd() const { return *_rewardAd; }

    // Raised after a successful initialization, once the units are loading.
    engine::Event<> OnInitializeComplete;

private:
    class InitializationRelay;

    void OnInitializationComplete();
    void OnInitializationFailed(sdk::network_b::InitializationError error, const std::string& message);

    std::shared_ptr<const VideoAdsParameters> _parameters;
    bool _isTestAd;
    std::shared_ptr<network_b::BannerAd> _bannerAd;
    std::shared_ptr<network_b::InterAd> _interAd;
    std::shared_ptr<network_b::RewardAd> _rewardAd;
    // The service holds the relay weakly; it dies with the controller.
    std::shared_ptr<InitializationRelay> _relay;
};

}  // namespace app::ads::network_b
