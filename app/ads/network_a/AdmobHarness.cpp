/*
 * Brings network A up on a game object of its own and lets callers show full-screen ads and read
 * back what was reported. Launch creates the object and runs Begin, which loads the settings,
 * starts the network if none is current, builds a controller and asks for consent; initialization
 * begins only in the consent callback. Show works on whichever controller is current, which need
 * not be the one owned here. Each report lands in maps keyed by format, which ResultOf and
 * ResultCount read.
 */
#include "app/ads/network_a/AdmobHarness.h"

#include "app/ads/AdsLaunchOptions.h"
#include "app/ads/consent/ConsentFormRequester.h"
#include "app/ads/network_a/AdmobController.h"
#include "app/ads/network_a/AppOpenAdController.h"
#include "app/ads/network_a/InterAd.h"
#include "app/ads/network_a/RewardAd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "sdk/network_a/NetworkALaunch.h"

namespace app::ads::network_a {

AdmobHarness::AdmobHarness() = default;
AdmobHarness::~AdmobHarness() = default;

AdmobHarness* AdmobHarness::Launch(std::string& error)
{
    if (AdmobHarness* running = Instance()) {
        return running;
    }
    engine::GameObject& object = engine::GameObject::Create("AdmobHarness");
    if (engine::Scene* scene = object.GetScene()) {
        scene->KeepAcrossScenes(object);
    }
    auto& harness = object.AddComponent<AdmobHarness>();
    // Begin can fail after the object exists and has been kept across scenes, so the object is
    // destroyed here or it would outlive the failed launch.
    if (!harness.Begin(error)) {
        engine::Destroy(object);
        return nullptr;
    }
    // Set only once Begin has succeeded, so a failed launch is not taken for a running one and a
    // later call can try again.
    _instance = &harness;
    return &harness;
}

bool AdmobHarness::Begin(std::string& error)
{
    // The app's own controller, once it runs network A, is the one the
    // commands drive.
    if (AdmobController::Current() != nullptr) {
        return true;
    }
    GeneralAdSettings::LoadResult settings = GeneralAdSettings::Load();
    if (settings.settings == nullptr) {
        error = settings.error;
        return false;
    }
    _settings = std::move(settings.settings);
    if (sdk::network_a::AdNetwork::Current() == nullptr) {
        sdk::network_a::LaunchResult launch = sdk::network_a::LaunchNetworkA(AdsLaunchOptions::Current().profile);
        if (launch.network == nullptr) {
            error = launch.error;
            return false;
        }
        // Held only when the network was launched here; OnDestroy takes a non-null value as the
        // sign that it must also stop the network.
        _network = std::move(launch.network);
    }
    const bool isTest = AdsLaunchOptions::Current().TestMode(_settings->IsTestAds());
    _controller = std::make_unique<AdmobController>(*_settings->AdmobSettings(), isTest);
    engine::Log::InfoFormat("network A: {} ad identifiers", isTest ? "test" : "production");

    auto* requester = consent::ConsentFormRequester::Instance();
    if (requester == nullptr) {
        requester = &GetGameObject().AddComponent<consent::ConsentFormRequester>();
    }
    engine::Ref<AdmobHarness> self(this);
    requester->RequestConsent([self] {
        if (AdmobHarness* harness = self.Get(); harness != nullptr && harness->_controller != nullptr) {
            engine::Log::Info("network A: consent step over, initializing");
            harness->_controller->Initialize();
        }
    });
    return true;
}

bool AdmobHarness::Show(FullScreenFormat format, std::string& error)
{
    AdmobController* controller = AdmobController::Current();
    if (controller == nullptr) {
        error = "network A's units are not running";
        return false;
    }
    IAds* unit = nullptr;
    switch (format) {
    case FullScreenFormat::AppOpen:
        unit = controller->AppOpenAd.get();
        break;
    case FullScreenFormat::Inter:
        unit = controller->InterAd.get();
        break;
    case FullScreenFormat::Reward:
        unit = controller->RewardAd.get();
        break;
    }
    // Cleared before ShowAd, because a unit with no ad loaded reports NotReady inside that call
    // and a later reset would wipe the answer.
    _results[format].reset();
    engine::Ref<AdmobHarness> self(this);
    unit->ShowAd([self, format](AdsResult result) {
        if (AdmobHarness* harness = self.Get()) {
            harness->_results[format] = result;
            ++harness->_resultCounts[format];
        }
    });
    return true;
}

std::optional<AdsResult> AdmobHarness::ResultOf(FullScreenFormat format) const
{
    auto it = _results.find(format);
    return it == _results.end() ? std::nullopt : it->second;
}

int AdmobHarness::ResultCount(FullScreenFormat format) const
{
    // Show does not reset the count, so a caller can tell a new report from an old one: a second
    // Watched moves it from 1 to 2 while ResultOf reads the same.
    auto it = _resultCounts.find(format);
    return it == _resultCounts.end() ? 0 : it->second;
}

void AdmobHarness::OnDestroy()
{
    _controller.reset();
    if (_network != nullptr) {
        _network.reset();
        sdk::network_a::AdNetwork::Stop();
    }
}

}  // namespace app::ads::network_a
