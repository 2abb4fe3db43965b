#include "app/ads/AdsController.h"

#include "app/ads/AdsLaunchOptions.h"
#include "app/ads/network_b/VideoAdsController.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/ResourceCache.h"
#include "sdk/network_b/NetworkB.h"
#include "sdk/network_b/NetworkBProfile.h"

#include <fmt/format.h>

#include <utility>

namespace app::ads {

AdsController::AdsController() = default;

AdsController::AdsController(std::shared_ptr<GeneralAdSettings> settings) : adSettings(std::move(settings)) {}

AdsController::~AdsController()
{
    // Waterfalls first: they unsubscribe from the units they refer to.
    _appOpenAd.reset();
    _bannerAd.reset();
    _interAd.reset();
    _rewardAd.reset();
}

void AdsController::Fields(engine::FieldVisitor& visitor)
{
    Singleton::Fields(visitor);
    visitor.Field("adSettings", adSettings);
    visitor.Field("blockingImage", blockingImage);
}

void AdsController::Awake()
{
    if (!AwakeSingleton()) {
        return;
    }
    // The waterfalls exist even without usable settings, so that every
    // request has an answer (NotReady).
    const float coolDown = adSettings != nullptr ? adSettings->AdCoolDown() : 0.0f;
    _timer = std::make_unique<AdsTimer>(coolDown);
    _appOpenAd = std::make_unique<AppOpenAdWaterfall>();
    _bannerAd = std::make_unique<BannerAdWaterfall>();
    _interAd = std::make_unique<InterAdWaterfall>();
    _rewardAd = std::make_unique<RewardAdWaterfall>();

    if (adSettings == nullptr) {
        engine::Log::Error(fmt::format("{}: AdsController has no adSettings; the app runs without ads", Name()));
        return;
    }
    if (std::string problem = adSettings->Check(); !problem.empty()) {
        engine::Log::Error(fmt::format("{}; the app runs without ads", problem));
        return;
    }
    const bool isTest = AdsLaunchOptions::Current().TestMode(adSettings->IsTestAds());
    // FIXME: create network A's controller here from adSettings->AdmobSettings()
    // once its units are part of the app.
    StartNetworkBService();
    _videoAdsController = std::make_unique<network_b::VideoAdsController>(adSettings->VideoAdsSettings(), isTest);
}

void AdsController::StartNetworkBService()
{
    // A service already running (a test's, or a script's) is the one to use.
    if (sdk::network_b::NetworkB::Current() != nullptr) {
        return;
    }
    const std::string& wanted = AdsLaunchOptions::Current().profile;
    const std::string name = wanted.empty() ? std::string("normal") : wanted;
    sdk::network_b::NetworkBProfile profile;
    if (const engine::ResourceCache* cache = engine::ResourceCache::Current()) {
        const auto file = cache->Root().parent_path() / sdk::network_b::kNetworkBProfileFile;
        auto read = sdk::network_b::ReadNetworkBProfile(file, name);
        if (read.profile) {
            profile = std::move(*read.profile);
        } else {
            engine::Log::Error(fmt::format("{}; network B uses its default profile", read.error));
        }
    }
    _networkBService = std::make_unique<sdk::network_b::NetworkB>(
        std::move(profile), std::make_unique<sdk::network_b::ThreadedDispatcher>());
}

void AdsController::Start()
{
    // FIXME: run the consent requester's step first and start loading from
    // its callback once the consent form is part of the app.
    StartLoadingAds();
}

void AdsController::OnApplicationFocus(bool hasFocus)
{
    if (!hasFocus) {
        ShowAppOpenAd();
    }
}

void AdsController::StartLoadingAds()
{
    if (_isLoadingAds || _videoAdsController == nullptr) {
        return;
    }
    _isLoadingAds = true;
    AddAdmobToWaterfall();
    AddVideoAdsToWaterfall();
    _videoAdsController->StartLoadingAds();
}

void AdsController::AddAdmobToWaterfall()
{
    // FIXME: network A's units (with the blocking image for its
    // interstitial) go first into every waterfall once they exist.
}

void AdsController::AddVideoAdsToWaterfall()
{
    _bannerAd->AddLastToWaterfall(_videoAdsController->BannerAd());
    _interAd->AddLastToWaterfall(_videoAdsController->InterAd());
    _rewardAd->AddLastToWaterfall(_videoAdsController->RewardAd());
}

void AdsController::ShowAppOpenAd(AdsResultAction resultAction)
{
    ShowThroughGate(*_appOpenAd, std::move(resultAction));
}

void AdsController::ShowInterAd(AdsResultAction resultAction)
{
    ShowThroughGate(*_interAd, std::move(resultAction));
}

void AdsController::ShowRewardAd(AdsResultAction resultAction)
{
    ShowThroughGate(*_rewardAd, std::move(resultAction));
}

void AdsController::ShowThroughGate(AdWaterfallBaseClass& waterfall, AdsResultAction resultAction)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (!IsGateOpen()) {
        if (resultAction) {
            resultAction(AdsResult::NotReady);
        }
        return;
    }
    // The caller hears first; only then does the cool-down start and the
    // gate open, so that a request made from inside the caller's callback
    // is still refused. The chain holds the controller weakly: a result
    // that arrives after the scene has gone still reaches the caller.
    engine::Ref<AdsController> self(this);
    AdsResultAction combined = [self, resultAction = std::move(resultAction)](AdsResult result) {
        if (resultAction) {
            resultAction(result);
        }
        if (AdsController* live = self.Get()) {
            live->StartTimerIfAdsWatched(result);
            live->SetAdNotShowing();
        }
    };
    SetAdShowing();
    waterfall.ShowAd(std::move(combined));
}

void AdsController::StartTimerIfAdsWatched(AdsResult adsResult)
{
    if (adsResult == AdsResult::Watched) {
        _timer->StartTimer();
    }
}

void AdsController::ShowBanner()
{
    _bannerAd->Show();
}

void AdsController::HideBanner()
{
    _bannerAd->Hide();
}

}  // namespace app::ads
