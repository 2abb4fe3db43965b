// Network B's ad service, simulated: initialization with a game id, loading
// and showing of video placements, and one banner. Calls are made on the main
// thread; the simulated network answers on the dispatcher (a worker thread
// of its own, or a test's stepped queue) after the profile's latency, and
// every listener and callback is then called on the main thread, in a later
// frame, through the runtime's main-thread executor. Listeners are held
// weakly: one that has gone is simply not called.
//
// One service is current at a time (the app's, or a test's); the newest
// one constructed on the main thread is current until it is destroyed.
#pragma once

#include "sdk/network_b/NetworkBDispatcher.h"
#include "sdk/network_b/NetworkBProfile.h"
#include "sdk/network_b/NetworkBTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace sdk::network_b {

namespace detail {
class NetworkBCore;
}

class NetworkB {
public:
    NetworkB(NetworkBProfile profile, std::unique_ptr<NetworkBDispatcher> dispatcher);
    ~NetworkB();
    NetworkB(const NetworkB&) = delete;
    NetworkB& operator=(const NetworkB&) = delete;

    // The current service, or null.
    static NetworkB* Current();

    // Starts initialization once; later calls are ignored. An empty game id
    // fails with InvalidArgument.
    void Initialize(const std::string& gameId, bool isTestMode, const std::weak_ptr<IInitializationListener>& listener);
    bool IsInitialized() const;

    // Loads a video placement; the listener hears loaded or failed.
    void Load(const std::string& placementId, const std::weak_ptr<ILoadListener>& listener);
    // Shows a loaded video placement; the listener hears start, clicks and
    // the completion, or one show failure. A shown ad is spent: the
    // placement must be loaded again.
    void Show(const std::string& placementId, const std::weak_ptr<IShowListener>& listener);

    void SetBannerPosition(BannerPosition position);
    // Loads the banner placement; the options' callbacks hear each load.
    void LoadBanner(const std::string& placementId, BannerLoadOptions options);
    // Shows the banner once it has loaded (at once when it has).
    void ShowBanner(const std::string& placementId);
    // Hides the banner; destroying it also drops its loaded ad.
    void HideBanner(bool isDestroying = false);

    // What the viewer sees and does. The overlay's buttons call these; so
    // may scripts and tests.
    bool IsShowingAd() const;
    const std::string& ShowingPlacement() const;
    bool CanSkip() const;
    bool CanClose() const;
    void ClickAd();
    // Ignored unless the ad can be skipped now, or closed now.
    void SkipAd();
    void CloseAd();
    bool IsBannerVisible() const;
    bool IsBannerLoaded() const;
    void ClickBanner();

    // The privacy marks of every later request, the banner's refreshes
    // included, until set again.
    void SetPrivacy(RequestPrivacy privacy);
    RequestPrivacy Privacy() const;

    const NetworkBProfile& Profile() const;
    // Requests that reached the simulated network, for tests and scripts.
    int LoadRequestCount() const;
    int BannerLoadRequestCount() const;
    // Every video and banner request in order, with its marks.
    const std::vector<RequestRecord>& Requests() const;

private:
    std::shared_ptr<detail::NetworkBCore> _core;
    std::unique_ptr<NetworkBDispatcher> _dispatcher;
    NetworkB* _previous = nullptr;
};

}  // namespace sdk::network_b
