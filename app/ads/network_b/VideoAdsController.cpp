/*
 * Brings up the network B service and starts its three units once it is ready. StartLoadingAds
 * passes the service a relay, which forwards the outcome to the controller's private handlers.
 * Success loads the units and then raises OnInitializeComplete, while failure ends in a log line.
 */
#include "app/ads/network_b/VideoAdsController.h"

#include "engine/core/Log.h"
#include "sdk/network_b/NetworkB.h"

#include <fmt/format.h>

namespace app::ads::network_b {

// A separate listener object lets the service hold something weakly without the controller itself
// being owned by a shared_ptr. The reference to the owner relies on the controller keeping the
// relay as a member.
class VideoAdsController::InitializationRelay final : public sdk::network_b::IInitializationListener {
public:
    explicit InitializationRelay(VideoAdsController& owner) : _owner(owner) {}

    void OnInitializationComplete() override { _owner.OnInitializationComplete(); }
    void OnInitializationFailed(sdk::network_b::InitializationError error, const std::string& message) override
    {
        _owner.OnInitializationFailed(error, message);
    }

private:
    VideoAdsController& _owner;
};

VideoAdsController::VideoAdsController(std::shared_ptr<const VideoAdsParameters> parameters, bool isTest)
    : _parameters(std::move(parameters)),
      _isTestAd(isTest),
      _bannerAd(std::make_shared<network_b::BannerAd>()),
      _interAd(std::make_shared<network_b::InterAd>()),
      _rewardAd(std::make_shared<network_b::RewardAd>()),
      _relay(std::make_shared<InitializationRelay>(*this))
{
}

VideoAdsController::~VideoAdsController() = default;

void VideoAdsController::StartLoadingAds()
{
    sdk::network_b::NetworkB* service = sdk::network_b::NetworkB::Current();
    if (service == nullptr) {
        engine::Log::Info("Video Ads Initialization Failed: the service is not available");
        return;
    }
    // Without parameters the service is still asked, with an empty game id.
    service->Initialize(_parameters ? _parameters->GameId() : std::string(), _isTestAd, _relay);
}

void VideoAdsController::OnInitializationComplete()
{
    // The units' LoadAd returns at once while the service is not initialized, so the loads start
    // here and not in StartLoadingAds.
    _bannerAd->LoadAd();
    _interAd->LoadAd();
    _rewardAd->LoadAd();
    OnInitializeComplete.Invoke();
}

void VideoAdsController::OnInitializationFailed(sdk::network_b::InitializationError error, const std::string& message)
{
    engine::Log::Info(
        fmt::format("Video Ads Initialization Failed: {} - {}", sdk::network_b::ErrorName(error), message));
}

}  // namespace app::ads::network_b
