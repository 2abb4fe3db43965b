#include "app/ads/AdsController.h"

#include "app/ads/AdPrivacy.h"
#include "app/ads/AdsLaunchOptions.h"
#include "app/ads/consent/ConsentFormRequester.h"
#include "app/ads/native/NativeAdController.h"
#include "app/ads/network_a/AppOpenAdController.h"
#include "app/ads/network_a/BannerAd.h"
#include "app/ads/network_a/InterAd.h"
#include "app/ads/network_a/NetworkAController.h"
#include "app/ads/network_a/RewardAd.h"
#include "app/ads/network_b/VideoAdsController.h"
#include "app/settings/UserSettings.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/data/ResourceCache.h"
#include "sdk/network_a/NetworkALaunch.h"
#include "sdk/network_a/native/NativeAds.h"
#include "sdk/network_b/NetworkB.h"
#include "sdk/network_b/NetworkBProfile.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace app::ads {

AdsController::AdsController() = default;

AdsController::AdsController(std::shared_ptr<GeneralAdSettings> settings) : _adSettings(std::move(settings)) {}

AdsController::~AdsController()
{
    // Waterfalls first: they unsubscribe from the units they refer to.
    _appOpenAd.reset();
    _bannerAd.reset();
    _interAd.reset();
    _rewardAd.reset();
    // Then the units, before the services they talk to.
    _networkAController.reset();
    _videoAdsController.reset();
    if (_networkAService != nullptr) {
        _networkAService.reset();
        sdk::network_a::AdNetwork::Stop();
    }
}

void AdsController::Fields(engine::FieldVisitor& visitor)
{
    Singleton::Fields(visitor);
    visitor.Field("adSettings", _adSettings);
    visitor.Field("blockingImage", _blockingImage);
}

void AdsController::Awake()
{
    if (!AwakeSingleton()) {
        return;
    }
    AdRequests::SetAnswerer([]() -> IPageAdRequests* { return Instance(); });
    // The waterfalls exist even without usable settings, so that every
    // request has an answer (NotReady).
    const float coolDown = _adSettings != nullptr ? _adSettings->AdCoolDown() : 0.0f;
    _timer = std::make_unique<AdsTimer>(coolDown);
    _appOpenAd = std::make_unique<AppOpenAdWaterfall>();
    _bannerAd = std::make_unique<BannerAdWaterfall>();
    _interAd = std::make_unique<InterAdWaterfall>();
    _rewardAd = std::make_unique<RewardAdWaterfall>();

    if (_adSettings == nullptr) {
        engine::Log::Error(fmt::format("{}: AdsController has no adSettings; the app runs without ads", Name()));
        return;
    }
    if (std::string problem = _adSettings->Check(); !problem.empty()) {
        engine::Log::Error(fmt::format("{}; the app runs without ads", problem));
        return;
    }
    const bool isTest = AdsLaunchOptions::Current().TestMode(_adSettings->IsTestAds());
    AdPrivacy::SetChildDirected(_adSettings->IsChildDirected());
    _isUsable = true;
    StartNetworkAService();
    StartNativeAdService();
    _networkAController = std::make_unique<network_a::NetworkAController>(*_adSettings->NetworkASettings(), isTest);
    StartNetworkBService();
    _videoAdsController = std::make_unique<network_b::VideoAdsController>(_adSettings->VideoAdsSettings(), isTest);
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
        // Some profiles only concern network A (its consent service, for
        // example); network B then behaves normally.
        std::string listError;
        const auto known = sdk::network_b::ListNetworkBProfiles(file, listError);
        const bool isKnown = std::find(known.begin(), known.end(), name) != known.end();
        if (listError.empty() && !isKnown) {
            engine::Log::Info(
                fmt::format("{}: no network B profile \"{}\"; network B uses \"normal\"", file.string(), name));
        }
        auto read = sdk::network_b::ReadNetworkBProfile(file, listError.empty() && !isKnown ? "normal" : name);
        if (read.profile) {
            profile = std::move(*read.profile);
        } else {
            engine::Log::Error(fmt::format("{}; network B uses its default profile", read.error));
        }
    }
    std::unique_ptr<sdk::network_b::NetworkBDispatcher> dispatcher;
    if (engine::Time::Mode() == engine::ClockMode::Simulated) {
        dispatcher = std::make_unique<sdk::network_b::InlineDispatcher>();
    } else {
        dispatcher = std::make_unique<sdk::network_b::ThreadedDispatcher>();
    }
    _networkBService = std::make_unique<sdk::network_b::NetworkB>(std::move(profile), std::move(dispatcher));
}

void AdsController::StartNetworkAService()
{
    // A network already running (a test's) is the one to use.
    if (sdk::network_a::AdNetwork::Current() != nullptr) {
        return;
    }
    sdk::network_a::LaunchResult launch = sdk::network_a::LaunchNetworkA(AdsLaunchOptions::Current().profile);
    if (launch.network == nullptr) {
        // Network A's units then never load; the waterfalls go on to B.
        engine::Log::Error(fmt::format("{}; network A stays silent", launch.error));
        return;
    }
    _networkAService = std::move(launch.network);
}

void AdsController::StartNativeAdService()
{
    // A service already running (a test's) is the one to use.
    if (sdk::network_a::NativeAdNetwork::Current() != nullptr) {
        return;
    }
    sdk::network_a::NativeAdOptions options;
    const std::string& profile = AdsLaunchOptions::Current().profile;
    if (profile == "offline") {
        options.failure = 1.0;
    } else if (profile == "no-fill") {
        options.noFill = 1.0;
    } else if (profile == "flaky") {
        options.failure = 0.4;
    } else if (profile == "slow") {
        options.latency = 6.0;
    }
    _nativeAdService = std::make_unique<sdk::network_a::NativeAdNetwork>(options);
}

native::NativeAdController* AdsController::NativeAdController() const
{
    return _networkAController != nullptr ? _networkAController->NativeAdController.get() : nullptr;
}

void AdsController::Start()
{
    if (_videoAdsController == nullptr) {
        return;
    }
    // NOTE: the consent step is network A's service. When that network could
    // not start, the step can never end; it counts as failed, and as with
    // any other consent failure the networks go ahead.
    if (sdk::network_a::AdNetwork::Current() == nullptr) {
        engine::Log::Error("network A is not running: the consent step is skipped");
        StartLoadingAds();
        return;
    }
    auto* requester = consent::ConsentFormRequester::Instance();
    if (requester == nullptr) {
        requester = &GetGameObject().AddComponent<consent::ConsentFormRequester>();
    }
    // Nothing is added to a waterfall, and no network starts, before the
    // consent step has ended.
    engine::Ref<AdsController> self(this);
    requester->RequestConsent([self] {
        if (AdsController* controller = self.Get()) {
            controller->StartLoadingAds();
        }
    });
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
    // The consent step is over: its answer and the user's settings hold
    // from the first request on, and again after every change.
    AdPrivacy::Publish();
    _privacyChanged =
        engine::ScopedSubscription(settings::UserSettings::Current().OnChanged, [] { AdPrivacy::Publish(); });
    AddNetworkAToWaterfall();
    _networkAController->Initialize();
    AddVideoAdsToWaterfall();
    _videoAdsController->StartLoadingAds();
}

void AdsController::AddNetworkAToWaterfall()
{
    _networkAController->InterAd->BlockingImage = _blockingImage;
    // Child-directed apps show no app-open ads: the waterfall stays empty.
    if (!AdPrivacy::IsChildDirected()) {
        _appOpenAd->AddLastToWaterfall(*_networkAController->AppOpenAd);
    }
    _bannerAd->AddLastToWaterfall(*_networkAController->BannerAd);
    _interAd->AddLastToWaterfall(*_networkAController->InterAd);
    _rewardAd->AddLastToWaterfall(*_networkAController->RewardAd);
}

void AdsController::AddVideoAdsToWaterfall()
{
    _bannerAd->AddLastToWaterfall(_videoAdsController->BannerAd());
    _interAd->AddLastToWaterfall(_videoAdsController->InterAd());
    _rewardAd->AddLastToWaterfall(_videoAdsController->RewardAd());
}

void AdsController::ShowAppOpenAd(AdsResultAction resultAction)
{
    if (AdPrivacy::IsChildDirected()) {
        if (resultAction) {
            resultAction(AdsResult::NotReady);
        }
        return;
    }
    ShowThroughGate(*_appOpenAd, _gateAnswers.appOpen, std::move(resultAction));
}

void AdsController::ShowInterAd(AdsResultAction resultAction)
{
    ShowThroughGate(*_interAd, _gateAnswers.inter, std::move(resultAction));
}

void AdsController::ShowRewardAd(AdsResultAction resultAction)
{
    ShowThroughGate(*_rewardAd, _gateAnswers.reward, std::move(resultAction));
}

void AdsController::ShowThroughGate(AdWaterfallBaseClass& waterfall, GateCounts& counts, AdsResultAction resultAction)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (!IsGateOpen()) {
        ++counts.refused;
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
    ++counts.passed;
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
