/*
 * Takes network A's units and native pool from SDK initialization to their first load. Initialize
 * gives the SDK a callback; Complete sets the ready flag on the calling thread, then queues the
 * native service's start and LoadAd for the main thread. The flag sits in a shared State that a
 * late callback can still write, while the destroy token guards the raw owner pointer.
 */
#include "app/ads/network_a/NetworkAController.h"

#include "app/ads/AdPrivacy.h"
#include "app/ads/native/NativeAdController.h"
#include "app/ads/network_a/AppOpenAdController.h"
#include "app/ads/network_a/BannerAd.h"
#include "app/ads/network_a/InterAd.h"
#include "app/ads/network_a/RewardAd.h"
#include "sdk/network_a/AdNetwork.h"
#include "sdk/network_a/native/NativeAds.h"

#include <functional>

namespace app::ads::network_a {
namespace {

NetworkAController* g_current = nullptr;

std::unique_ptr<native::NativeAdController> MakeNativePool(const NetworkAKeys& keys,
                                                           const NetworkAParameters& parameters,
                                                           std::function<bool()> isInitialized)
{
    native::NativeAdController::Source source;
    source.nativeAdId = keys.NativeAdId;
    source.nativePoolSize = parameters.NativePoolSize();
    // Passed as a function rather than a value, since the controller builds the pool before the
    // SDK is initialized.
    source.isInitialized = std::move(isInitialized);
    return std::make_unique<native::NativeAdController>(std::move(source));
}

}  // namespace

NetworkAController* NetworkAController::Current()
{
    return g_current;
}

// Keeps a reference to the parameters, so they must outlive the controller. The units receive
// *this before _state exists, so their constructors must not call IsInitialized.
NetworkAController::NetworkAController(const NetworkAParameters& parameters, bool isTest)
    : Parameters(parameters),
      Keys(isTest ? NetworkAKeys::TestKeys() : parameters.Keys()),
      AppOpenAd(std::make_unique<AppOpenAdController>(*this)),
      BannerAd(std::make_unique<network_a::BannerAd>(*this)),
      InterAd(std::make_unique<network_a::InterAd>(*this)),
      RewardAd(std::make_unique<network_a::RewardAd>(*this))
{
    // In the body: the pool reads `_state`, which is made after the units.
    NativeAdController = MakeNativePool(Keys, parameters, [state = _state] {
        const auto* native = sdk::network_a::NativeAdNetwork::Current();
        return state->isInitialized.load() && native != nullptr && native->IsInitialized();
    });
    g_current = this;
}

NetworkAController::~NetworkAController()
{
    _destroyed.Cancel();
    // A controller built later may have taken the slot; only the one still registered clears it.
    if (g_current == this) {
        g_current = nullptr;
    }
}

void NetworkAController::Initialize()
{
    sdk::network_a::AdNetwork::Initialize(
        [state = _state, this, destroyed = _destroyed.Token()](const sdk::network_a::InitializationStatus&) {
            Complete(state, this, destroyed);
        });
}

void NetworkAController::OnInitializationComplete(const sdk::network_a::InitializationStatus&)
{
    Complete(_state, this, _destroyed.Token());
}

void NetworkAController::Complete(const std::shared_ptr<State>& state, NetworkAController* owner,
                                  const engine::CancellationToken& destroyed)
{
    // Must precede the queued LoadAd: the units check this flag before loading, and a load refused
    // there returns without scheduling a retry.
    state->isInitialized = true;
    sdk::network_a::AdNetwork::RunOnMainThread([owner, destroyed] {
        if (!destroyed.IsCancellationRequested()) {
            // The native ad service is the same SDK's: it is ready with it.
            if (auto* native = sdk::network_a::NativeAdNetwork::Current()) {
                native->SetInitialized(true);
            }
            owner->LoadAd();
        }
    });
}

void NetworkAController::LoadAd()
{
    // For child-directed use the app-open unit gets no first load here, so showing it without one
    // reports NotReady.
    if (!AdPrivacy::IsChildDirected()) {
        AppOpenAd->LoadAd();
    }
    BannerAd->LoadAd();
    InterAd->LoadAd();
    RewardAd->LoadAd();
    NativeAdController->LoadAd();
}

}  // namespace app::ads::network_a
