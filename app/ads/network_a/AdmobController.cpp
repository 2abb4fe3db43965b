/*
 * Owns one controller per ad format, starts the ad network, and sets off the first loads once it
 * is ready. The completion callback works on a shared State rather than on the controller, because
 * it may arrive after the controller has gone. Complete marks the state initialized, then moves to
 * the main thread to load through the owner, if there still is one.
 */
#include "app/ads/network_a/AdmobController.h"

#include "app/ads/native/NativeAdController.h"
#include "app/ads/network_a/AppOpenAdController.h"
#include "app/ads/network_a/BannerAd.h"
#include "app/ads/network_a/InterAd.h"
#include "app/ads/network_a/RewardAd.h"
#include "sdk/network_a/AdNetwork.h"
#include "sdk/network_a/native/NativeAds.h"

namespace app::ads::network_a {
namespace {

AdmobController* g_current = nullptr;

std::unique_ptr<native::NativeAdController> MakeNativePool(const AdmobKeys& keys, const AdmobParameters& parameters)
{
    native::NativeAdController::Source source;
    source.nativeAdId = keys.NativeAdId;
    source.nativePoolSize = parameters.NativePoolSize();
    // Asked again at each load attempt, so the pool may be built before the network has started.
    source.isInitialized = [] {
        const auto* network = sdk::network_a::NativeAdNetwork::Current();
        return network != nullptr && network->IsInitialized();
    };
    return std::make_unique<native::NativeAdController>(std::move(source));
}

}  // namespace

AdmobController* AdmobController::Current()
{
    return g_current;
}

// Keys must be declared ahead of NativeAdController, which reads it: members are built in
// declaration order, whatever the order of this list.
AdmobController::AdmobController(const AdmobParameters& parameters, bool isTest)
    : Parameters(parameters),
      Keys(isTest ? AdmobKeys::TestKeys() : parameters.Keys()),
      AppOpenAd(std::make_unique<AppOpenAdController>(*this)),
      BannerAd(std::make_unique<network_a::BannerAd>(*this)),
      InterAd(std::make_unique<network_a::InterAd>(*this)),
      RewardAd(std::make_unique<network_a::RewardAd>(*this)),
      NativeAdController(MakeNativePool(Keys, parameters))
{
    _state->owner = this;
    g_current = this;
}

AdmobController::~AdmobController()
{
    _state->owner = nullptr;
    // A newer controller may have taken the place already, and must keep it.
    if (g_current == this) {
        g_current = nullptr;
    }
}

void AdmobController::Initialize()
{
    std::shared_ptr<State> state = _state;
    sdk::network_a::AdNetwork::Initialize([state](const sdk::network_a::InitializationStatus&) { Complete(state); });
}

void AdmobController::OnInitializationComplete(const sdk::network_a::InitializationStatus&)
{
    Complete(_state);
}

void AdmobController::Complete(const std::shared_ptr<State>& state)
{
    state->isInitialized = true;
    sdk::network_a::AdNetwork::RunOnMainThread([state] {
        // Tested inside the posted task, since the controller can go while the task waits.
        if (state->owner != nullptr) {
            state->owner->LoadAd();
        }
    });
}

void AdmobController::LoadAd()
{
    // The native pool is not called here; it loads when a slot registers with it.
    AppOpenAd->LoadAd();
    BannerAd->LoadAd();
    InterAd->LoadAd();
    RewardAd->LoadAd();
}

}  // namespace app::ads::network_a
