// Network A's controller: picks the test or production identifiers, owns the
// network's units and its native ad pool, initializes the SDK and starts every unit's first load on
// the main thread once the SDK reports that it is ready.
#pragma once

#include "app/ads/NetworkAKeys.h"
#include "app/ads/NetworkAParameters.h"
#include "engine/core/CancellationToken.h"
#include "sdk/network_a/AdErrors.h"

#include <atomic>
#include <memory>

namespace app::ads::native {
class NativeAdController;
}

namespace app::ads::network_a {

class AppOpenAdController;
class BannerAd;
class InterAd;
class RewardAd;

class NetworkAController {
public:
    NetworkAController(const NetworkAParameters& parameters, bool isTest);
    ~NetworkAController();
    NetworkAController(const NetworkAController&) = delete;
    NetworkAController& operator=(const NetworkAController&) = delete;

    // The controller of the run, for script commands and tools; null while
    // none exists. Main thread.
    static NetworkAController* Current();

    // Starts the SDK's initialization; returns at once.
    void Initialize();
    // The SDK's completion callback, on its thread: sets IsInitialized and
    // queues the first LoadAd on the main thread.
    void OnInitializationComplete(const sdk::network_a::InitializationStatus& status);
    // Starts a load on every unit and the native ad pool. Main thread.
    void LoadAd();

    // Written by the SDK's thread, read by the units on the main thread.
    bool IsInitialized() const { return _state->isInitialized.load(); }
    void SetIsInitialized(bool value) { _state->isInitialized = value; }

    const NetworkAParameters& Parameters;
    const NetworkAKeys& Keys;
    std::unique_ptr<AppOpenAdController> AppOpenAd;
    std::unique_ptr<network_a::BannerAd> BannerAd;
    std::unique_ptr<network_a::InterAd> InterAd;
    std::unique_ptr<network_a::RewardAd> RewardAd;
    // The pool that fills the app's native ad slots, with this network's
    // native ad unit and pool size.
    std::unique_ptr<native::NativeAdController> NativeAdController;

private:
    // What the SDK's thread touches, shared so that it may outlive the
    // controller.
    struct State {
        std::atomic<bool> isInitialized{false};
    };
    // The queued first load reaches `owner` on the main thread unless its
    // destroy token `destroyed` is cancelled by then.
    static void Complete(const std::shared_ptr<State>& state, NetworkAController* owner,
                         const engine::CancellationToken& destroyed);

    std::shared_ptr<State> _state = std::make_shared<State>();
    // Cancelled when the controller goes (on the main thread): its destroy
    // token.
    engine::CancellationTokenSource _destroyed;
};

}  // namespace app::ads::network_a
