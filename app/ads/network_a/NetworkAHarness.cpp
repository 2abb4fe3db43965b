/*
 * Starts network A for script commands and records what each full-screen show reports. Launch
 * creates a lasting object and Begin sets up settings, network and controller in that order,
 * because each step needs the one before; the consent callback then initializes the controller. If
 * a controller is already current, Begin builds nothing and Show drives that one. Teardown runs
 * the other way, controller first and network last.
 */
#include "app/ads/network_a/NetworkAHarness.h"

#include "app/ads/AdsLaunchOptions.h"
#include "app/ads/consent/ConsentFormRequester.h"
#include "app/ads/network_a/AppOpenAdController.h"
#include "app/ads/network_a/InterAd.h"
#include "app/ads/network_a/NetworkAController.h"
#include "app/ads/network_a/RewardAd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "sdk/network_a/NetworkALaunch.h"

namespace app::ads::network_a {

NetworkAHarness::NetworkAHarness() = default;
// Defined here, where NetworkAController is complete; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
NetworkAHarness::~NetworkAHarness() = default;

NetworkAHarness* NetworkAHarness::Launch(std::string& error)
{
    if (NetworkAHarness* running = Instance()) {
        return running;
    }
    engine::GameObject& object = engine::GameObject::Create("NetworkAHarness");
    if (engine::Scene* scene = object.GetScene()) {
        scene->KeepAcrossScenes(object);
    }
    auto& harness = object.AddComponent<NetworkAHarness>();
    if (!harness.Begin(error)) {
        engine::Destroy(object);
        return nullptr;
    }
    _instance = &harness;
    return &harness;
}

bool NetworkAHarness::Begin(std::string& error)
{
    // The app's own controller, once it runs network A, is the one the
    // commands drive.
    if (NetworkAController::Current() != nullptr) {
        // The harness owns nothing in this case, so OnDestroy leaves the app's controller and
        // network running.
        return true;
    }
    GeneralAdSettings::LoadResult settings = GeneralAdSettings::Load();
    if (settings.settings == nullptr) {
        error = settings.error;
        return false;
    }
    // The controller keeps a reference to the parameters it gets from these settings, so they are
    // stored for as long as it lives.
    _settings = std::move(settings.settings);
    if (sdk::network_a::AdNetwork::Current() == nullptr) {
        sdk::network_a::LaunchResult launch = sdk::network_a::LaunchNetworkA(AdsLaunchOptions::Current().profile);
        if (launch.network == nullptr) {
            error = launch.error;
            return false;
        }
        _network = std::move(launch.network);
    }
    const bool isTest = AdsLaunchOptions::Current().TestMode(_settings->IsTestAds());
    _controller = std::make_unique<NetworkAController>(*_settings->NetworkASettings(), isTest);
    engine::Log::InfoFormat("network A: {} ad identifiers", isTest ? "test" : "production");

    auto* requester = consent::ConsentFormRequester::Instance();
    if (requester == nullptr) {
        requester = &GetGameObject().AddComponent<consent::ConsentFormRequester>();
    }
    // The consent answer may arrive after the harness is gone, so the callback holds a Ref and
    // checks it, and also checks that OnDestroy has not yet released the controller.
    engine::Ref<NetworkAHarness> self(this);
    requester->RequestConsent([self] {
        if (NetworkAHarness* harness = self.Get(); harness != nullptr && harness->_controller != nullptr) {
            engine::Log::Info("network A: consent step over, initializing");
            harness->_controller->Initialize();
        }
    });
    return true;
}

bool NetworkAHarness::Show(FullScreenFormat format, std::string& error)
{
    NetworkAController* controller = NetworkAController::Current();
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
    _results[format].reset();
    engine::Ref<NetworkAHarness> self(this);
    unit->ShowAd([self, format](AdsResult result) {
        if (NetworkAHarness* harness = self.Get()) {
            harness->_results[format] = result;
            ++harness->_resultCounts[format];
        }
    });
    // True means only that the show was requested. With no ad loaded it is still true, and
    // ResultOf then gives NotReady.
    return true;
}

std::optional<AdsResult> NetworkAHarness::ResultOf(FullScreenFormat format) const
{
    auto it = _results.find(format);
    // A format that was never shown has no entry, and one still waiting has an empty entry; both
    // come back as nullopt.
    return it == _results.end() ? std::nullopt : it->second;
}

int NetworkAHarness::ResultCount(FullScreenFormat format) const
{
    auto it = _resultCounts.find(format);
    return it == _resultCounts.end() ? 0 : it->second;
}

void NetworkAHarness::OnDestroy()
{
    // Goes before the network its units use; its destructor also cancels the token, so a first
    // load still queued does nothing.
    _controller.reset();
    if (_network != nullptr) {
        _network.reset();
        sdk::network_a::AdNetwork::Stop();
    }
}

}  // namespace app::ads::network_a
