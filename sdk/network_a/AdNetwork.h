// The stand-in of ad network A's SDK: initialization that completes later on
// an SDK thread, a main-thread executor, the simulation that answers loads,
// the presentation of full-screen ads (which takes the application's focus
// while it shows) and the consent form, and the banners it keeps.
//
// One network runs at a time. Start and Stop are main-thread calls; Stop
// joins the SDK's threads, so nothing of the SDK runs after it returns.
#pragma once

#include "engine/async/MainThreadExecutor.h"
#include "sdk/network_a/AdErrors.h"
#include "sdk/network_a/PresentationView.h"
#include "sdk/network_a/SdkDispatcher.h"
#include "sdk/network_a/SimulationProfile.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace sdk::network_a {

class BannerStrip;
class ConsentService;
class FullScreenAd;

struct AdNetworkConfig {
    SimulationProfile profile;
    // Default: a ThreadDispatcher.
    std::unique_ptr<SdkDispatcher> dispatcher;
    // Where the consent service keeps the user's choice.
    std::filesystem::path dataFolder;
    // Null: nothing is drawn (unit tests).
    std::unique_ptr<PresentationView> view;
};

// How a load request ended, drawn from the profile.
struct LoadOutcome {
    std::optional<LoadFailure> failure;
    // A full-screen load answered with neither an ad nor an error, as a
    // misbehaving network might; only a queued outcome does this.
    bool isEmpty = false;
    double latency = 0.0;
    std::string advertiser;
    std::string tagline;
};

class AdNetwork : public std::enable_shared_from_this<AdNetwork> {
public:
    // Identifiers of this publisher get test ads.
    static constexpr std::string_view TestPublisher = "neta-pub-7000000000000001/";

    ~AdNetwork();

    // Main thread.
    static std::shared_ptr<AdNetwork> Start(AdNetworkConfig config);
    static void Stop();
    // Any thread; null when none runs.
    static std::shared_ptr<AdNetwork> Current();

    // The SDK's operations the app calls. Initialize completes on an SDK
    // thread after the profile's delay; a second call completes at once.
    static void Initialize(std::function<void(InitializationStatus)> onComplete);
    // Any thread: runs `action` on the main thread during the next frame.
    static void RunOnMainThread(std::function<void()> action);

    // Internals of the SDK's objects.
    void Dispatch(double delaySeconds, SdkDispatcher::Action action);
    void PostToMain(std::function<void()> action);
    // The frame clock, any thread.
    double Now() const { return _now.load(); }
    LoadOutcome DrawLoad(AdFormat format, const std::string& unitId, const AdRequest& request);
    bool DrawShowFailure();
    SimulationProfile Profile() const;
    // Main thread: later requests follow `profile`.
    void SetProfile(const SimulationProfile& profile);
    bool IsInitialized() const { return _isInitialized.load(); }
    ConsentService& Consent() { return *_consent; }
    const std::filesystem::path& DataFolder() const { return _dataFolder; }

    // Presentation, main thread. An ad waits while another overlay covers
    // the app (a dialog, an ad of another network) and shows when that one
    // has closed, unless it was destroyed meanwhile.
    bool BeginPresentation(const std::shared_ptr<FullScreenAd>& ad, std::string& reason);
    std::optional<AdFormat> ShowingFormat() const;
    // The user closes the ad on screen; false (with why) when none is up or
    // its close button has not appeared yet.
    bool CloseShowingAd(std::string& reason);
    // The countdown of the rewarded ad on screen runs out now.
    bool EarnRewardNow(std::string& reason);
    // The form waits while another overlay covers the app (an ad of another
    // network, a dialog), and shows when that one has closed.
    void ShowConsentForm(std::function<void(bool isAgreed)> onAnswer);
    bool IsConsentFormShowing() const { return _isConsentFormOnScreen; }
    // Asked for and not answered yet: on screen or waiting for its turn.
    bool IsConsentFormPending() const { return static_cast<bool>(_consentAnswer); }
    bool AnswerConsentForm(bool isAgreed);
    void AddBanner(const std::shared_ptr<BannerStrip>& banner);
    // Whether some loaded banner is visible now.
    bool IsBannerVisible() const;

    // Any thread: marks every later request carries besides its own, the
    // refreshes of banners loaded earlier included, as the SDK's global
    // request configuration does.
    void SetRequestConfiguration(const AdRequest& marks);

    // What was asked of the network, for tests: every load request's unit
    // identifier by format, in order.
    std::vector<std::string> RequestedUnits(AdFormat format) const;
    // The same with each request's privacy marks.
    std::vector<RequestRecord> Requests(AdFormat format) const;
    // Any thread: the next load requests of `format` end as queued (empty:
    // filled), in order, before the profile decides again. For tests and
    // scripts that need one unit to behave differently from the others.
    void QueueOutcome(AdFormat format, std::optional<LoadFailure> failure);
    // The next full-screen load of `format` answers with neither an ad nor
    // an error.
    void QueueEmptyAnswer(AdFormat format);

private:
    explicit AdNetwork(AdNetworkConfig config);
    void OnFrame(double now);
    void DetachPoster();
    void UpdatePresentation();
    void GiveReward();
    void PresentAd(std::uint64_t turn);
    void PresentConsentForm(std::uint64_t turn);
    // Asks for a turn among the app's overlays; `present` runs when it
    // comes, as long as the network is there.
    std::uint64_t RequestTurn(std::string kind, void (AdNetwork::*present)(std::uint64_t));
    void ReleaseTurn(std::uint64_t& turn);

    std::unique_ptr<SdkDispatcher> _dispatcher;
    // The current runtime's executor, until the network stops; then
    // nothing reaches the main thread any more.
    std::mutex _posterMutex;
    engine::MainThreadPoster _poster;
    std::filesystem::path _dataFolder;
    std::unique_ptr<PresentationView> _view;
    std::unique_ptr<ConsentService> _consent;
    std::atomic<double> _now{0.0};
    std::atomic<bool> _isInitialized{false};
    std::atomic<bool> _isInitializing{false};

    mutable std::mutex _mutex;
    SimulationProfile _profile;
    std::mt19937 _random;
    std::uint64_t _adCount = 0;
    std::map<AdFormat, std::vector<RequestRecord>> _requests;
    AdRequest _configuration;
    struct QueuedOutcome {
        std::optional<LoadFailure> failure;
        bool isEmpty = false;
    };
    std::map<AdFormat, std::vector<QueuedOutcome>> _queuedOutcomes;

    // Main thread only.
    std::shared_ptr<FullScreenAd> _showing;
    double _shownAt = 0.0;
    bool _isRewardGiven = false;
    std::function<void(bool)> _consentAnswer;
    bool _isConsentFormOnScreen = false;
    // The ad asked to show and waiting for its turn among the overlays.
    std::shared_ptr<FullScreenAd> _waitingAd;
    // The turns of the ad and of the form, waiting or on screen (0: none).
    std::uint64_t _adTurn = 0;
    std::uint64_t _formTurn = 0;
    std::vector<std::weak_ptr<BannerStrip>> _banners;
    std::vector<BannerFrame> _shownBanners;
};

}  // namespace sdk::network_a
