/*
 * Simulates an ad network: it draws the result of each load, shows full-screen ads, banners and a
 * consent form through a view, and reports ad events through a dispatcher. Start publishes one
 * current network and adds a frame step that updates the clock, runs the dispatcher and redraws.
 * An ad or form first asks the overlay arbiter for a turn, is presented once the turn is granted
 * and gives it back on closing. Presentation state belongs to the main thread, while _mutex guards
 * the profile, the random draws, the requests and the queued outcomes.
 */
#include "sdk/network_a/AdNetwork.h"

#include "engine/async/MainThreadExecutor.h"
#include "engine/core/CoreContext.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/runtime/OverlayArbiter.h"
#include "sdk/network_a/BannerStrip.h"
#include "sdk/network_a/ConsentService.h"
#include "sdk/network_a/FullScreenAd.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace sdk::network_a {
namespace {

std::mutex g_currentMutex;
std::shared_ptr<AdNetwork> g_current;

struct Advertiser {
    const char* name;
    const char* tagline;
};

// Made-up advertisers of the simulated network.
constexpr std::array<Advertiser, 6> kAdvertisers{{
    {"Pebble Post", "Letters that arrive before you miss them"},
    {"Lantern Tea", "A warm cup for every cold evening"},
    {"Quillfern Maps", "Paper maps for paths without signal"},
    {"Brightmoss Garden", "Seeds that sprout on a windowsill"},
    {"Copperkite Games", "Board games for long train rides"},
    {"Tidewell Bikes", "Ride along the river, rain or shine"},
}};

engine::OverlayArbiter& Overlays()
{
    return engine::CoreContext::ActiveOverlays();
}

// After the prefix only digits and slashes may follow, with at least one slash: "neta-pub-12/34"
// passes, while "neta-pub-12" and "neta-pub-12/a" fail.
bool HasIdentifierShape(const std::string& unitId)
{
    constexpr std::string_view prefix = "neta-pub-";
    if (!std::string_view(unitId).starts_with(prefix) || unitId.find('/') == std::string::npos) {
        return false;
    }
    return std::all_of(unitId.begin() + static_cast<long>(prefix.size()), unitId.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '/'; });
}

}  // namespace

const char* FormatName(AdFormat format)
{
    switch (format) {
    case AdFormat::AppOpen:
        return "app-open";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::Banner:
        return "banner";
    }
    return "unknown";
}

// The seed is read from _profile because config.profile has been moved from by then. Members are
// initialised in the order of their declaration, so _profile must stay declared before _random.
AdNetwork::AdNetwork(AdNetworkConfig config)
    : _dispatcher(std::move(config.dispatcher)),
      _dataFolder(std::move(config.dataFolder)),
      _view(std::move(config.view)),
      _consent(std::make_unique<ConsentService>(*this)),
      _profile(std::move(config.profile)),
      _random(_profile.seed)
{
}

AdNetwork::~AdNetwork()
{
    // After a regular Stop this is the dispatcher's second Stop, so stopping it twice must do no
    // harm.
    if (_dispatcher) {
        _dispatcher->Stop();
    }
    DetachPoster();
}

std::shared_ptr<AdNetwork> AdNetwork::Start(AdNetworkConfig config)
{
    ENGINE_ASSERT_MAIN_THREAD();
    // The previous network gives back its turns and clears its view before the new one is set up.
    Stop();
    engine::FrameLoop& loop = engine::CoreContext::ActiveLoop();
    engine::MainThreadExecutor& executor = engine::CoreContext::ActiveExecutor();
    engine::TimeState& time = *engine::CoreContext::ActiveTime();
    if (!config.dispatcher) {
        config.dispatcher = std::make_unique<ThreadDispatcher>();
    }
    std::shared_ptr<AdNetwork> network(new AdNetwork(std::move(config)));
    network->_poster = executor.Poster();
    network->_now = time.RealtimeSinceStartup();
    if (network->_view) {
        // The network owns the view, so actions holding a shared pointer would keep both alive
        // forever.
        std::weak_ptr<AdNetwork> weak = network;
        network->_view->SetActions({
            [weak] {
                if (auto n = weak.lock()) {
                    std::string reason;
                    n->CloseShowingAd(reason);
                }
            },
            [weak](bool isAgreed) {
                if (auto n = weak.lock()) {
                    n->AnswerConsentForm(isAgreed);
                }
            },
        });
    }
    std::weak_ptr<AdNetwork> weak = network;
    // The step does nothing once the network is gone. It keeps a reference to the time state,
    // which must live as long as the loop can run the step.
    loop.AddSystem(engine::FramePhase::AfterInput, [weak, &time] {
        if (auto n = weak.lock()) {
            n->OnFrame(time.RealtimeSinceStartup());
        }
    });
    {
        std::lock_guard lock(g_currentMutex);
        // Published last, so that Current does not hand out a network whose poster, clock or view
        // actions are still unset.
        g_current = network;
    }
    return network;
}

void AdNetwork::Stop()
{
    ENGINE_ASSERT_MAIN_THREAD();
    std::shared_ptr<AdNetwork> network;
    {
        std::lock_guard lock(g_currentMutex);
        // Moving out leaves g_current null, so Current finds nothing during the shutdown. The lock
        // ends before the join below, since an SDK thread calling Current would otherwise wait for
        // it while being waited for.
        network = std::move(g_current);
    }
    if (network == nullptr) {
        return;
    }
    // Joined here, so that no SDK thread holds the network once it goes.
    network->_dispatcher->Stop();
    network->DetachPoster();
    // What it had on screen, or waiting, gives its turn to the others.
    network->_waitingAd = nullptr;
    network->ReleaseTurn(network->_adTurn);
    network->ReleaseTurn(network->_formTurn);
    if (network->_view) {
        network->_view->HideFullScreen();
        network->_view->HideConsentForm();
        network->_view->ShowBanners({});
        // The overlay's objects belong to the scene, which may not outlive
        // the network's last holder.
        network->_view.reset();
    }
}

std::shared_ptr<AdNetwork> AdNetwork::Current()
{
    std::lock_guard lock(g_currentMutex);
    return g_current;
}

void AdNetwork::Initialize(std::function<void(InitializationStatus)> onComplete)
{
    auto network = Current();
    if (network == nullptr) {
        engine::Log::Error("network A: Initialize called while the network is not running");
        return;
    }
    // Only the first call gets the start-up delay; later ones are dispatched with a delay of zero,
    // and their callbacks run as well.
    const bool isFirst = !network->_isInitializing.exchange(true);
    const double delay = isFirst ? network->Profile().initSeconds : 0.0;
    std::weak_ptr<AdNetwork> weak = network;
    network->Dispatch(delay, [weak, onComplete = std::move(onComplete)] {
        auto n = weak.lock();
        if (n == nullptr) {
            return;
        }
        n->_isInitialized = true;
        if (onComplete) {
            onComplete(InitializationStatus{true});
        }
    });
}

// With no network running, the action is dropped.
void AdNetwork::RunOnMainThread(std::function<void()> action)
{
    if (auto network = Current()) {
        network->PostToMain(std::move(action));
    }
}

void AdNetwork::Dispatch(double delaySeconds, SdkDispatcher::Action action)
{
    _dispatcher->Post(delaySeconds, std::move(action));
}

void AdNetwork::PostToMain(std::function<void()> action)
{
    engine::MainThreadPoster poster;
    {
        std::lock_guard lock(_posterMutex);
        // Copied under the lock, so a DetachPoster on another thread cannot change the poster
        // halfway through the post.
        poster = _poster;
    }
    // Outside the lock: a dropped action is destroyed here, and what it
    // captured may post again.
    poster.Post(std::move(action));
}

void AdNetwork::DetachPoster()
{
    std::lock_guard lock(_posterMutex);
    _poster = {};
}

LoadOutcome AdNetwork::DrawLoad(AdFormat format, const std::string& unitId, const AdRequest& request)
{
    std::lock_guard lock(_mutex);
    // Recorded before any check, so malformed and failing requests are listed too. A mark counts
    // when either the request or the global configuration sets it.
    _requests[format].push_back({unitId, request.IsNonPersonalized || _configuration.IsNonPersonalized,
                                 request.IsChildDirected || _configuration.IsChildDirected});
    LoadOutcome outcome;
    std::uniform_real_distribution<double> latency(_profile.loadMinSeconds, _profile.loadMaxSeconds);
    // Drawn for failures as well, since they also take time to arrive. The distribution requires
    // loadMinSeconds not to exceed loadMaxSeconds.
    outcome.latency = latency(_random);
    // Advertisers take turns, failed loads included: the seventh load has count 6, and 6 % 6 is 0,
    // the first entry again.
    const Advertiser& advertiser = kAdvertisers[_adCount++ % kAdvertisers.size()];
    outcome.advertiser = advertiser.name;
    outcome.tagline = advertiser.tagline;
    if (!HasIdentifierShape(unitId)) {
        outcome.failure = LoadFailure{"Invalid request: the ad unit identifier is malformed.",
                                      static_cast<std::int32_t>(ErrorCode::InvalidRequest)};
        return outcome;
    }
    // Queued outcomes are used up one per load, oldest first, and skip the weighted draw. A
    // malformed identifier has already returned above and leaves the queue as it was.
    if (auto queued = _queuedOutcomes.find(format); queued != _queuedOutcomes.end() && !queued->second.empty()) {
        outcome.failure = queued->second.front().failure;
        outcome.isEmpty = queued->second.front().isEmpty;
        queued->second.erase(queued->second.begin());
        return outcome;
    }
    // The order must match the cases below. The weights are relative and need not add up to 1:
    // with 8, 1, 1, 0 and 0, eight loads in ten are filled on average.
    const std::array<double, 5> weights{_profile.fillWeight, _profile.noFillWeight, _profile.networkErrorWeight,
                                        _profile.internalErrorWeight, _profile.invalidRequestWeight};
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    switch (pick(_random)) {
    case 0:
        break;
    case 1:
        outcome.failure = LoadFailure{"No fill.", static_cast<std::int32_t>(ErrorCode::NoFill)};
        break;
    case 2:
        outcome.failure = LoadFailure{"Network error: the ad server could not be reached.",
                                      static_cast<std::int32_t>(ErrorCode::NetworkError)};
        break;
    case 3:
        outcome.failure = LoadFailure{"Internal error: the ad server sent an answer that could not be read.",
                                      static_cast<std::int32_t>(ErrorCode::Internal)};
        break;
    default:
        outcome.failure = LoadFailure{"Invalid request: the request was refused by the ad server.",
                                      static_cast<std::int32_t>(ErrorCode::InvalidRequest)};
        break;
    }
    return outcome;
}

bool AdNetwork::DrawShowFailure()
{
    std::lock_guard lock(_mutex);
    std::bernoulli_distribution fails(_profile.showFailureChance);
    return fails(_random);
}

SimulationProfile AdNetwork::Profile() const
{
    std::lock_guard lock(_mutex);
    return _profile;
}

// Reseeding restarts the random sequence, so setting the same profile again repeats the same
// draws. Queued outcomes and recorded requests stay.
void AdNetwork::SetProfile(const SimulationProfile& profile)
{
    std::lock_guard lock(_mutex);
    _profile = profile;
    _random.seed(profile.seed);
}

std::vector<std::string> AdNetwork::RequestedUnits(AdFormat format) const
{
    std::lock_guard lock(_mutex);
    std::vector<std::string> units;
    if (auto it = _requests.find(format); it != _requests.end()) {
        for (const RequestRecord& record : it->second) {
            units.push_back(record.UnitId);
        }
    }
    return units;
}

void AdNetwork::SetRequestConfiguration(const AdRequest& marks)
{
    std::lock_guard lock(_mutex);
    _configuration = marks;
}

std::vector<RequestRecord> AdNetwork::Requests(AdFormat format) const
{
    std::lock_guard lock(_mutex);
    auto it = _requests.find(format);
    return it == _requests.end() ? std::vector<RequestRecord>{} : it->second;
}

// No failure means that the next load of this format succeeds whatever the weights say.
void AdNetwork::QueueOutcome(AdFormat format, std::optional<LoadFailure> failure)
{
    std::lock_guard lock(_mutex);
    _queuedOutcomes[format].push_back({std::move(failure), false});
}

void AdNetwork::QueueEmptyAnswer(AdFormat format)
{
    std::lock_guard lock(_mutex);
    _queuedOutcomes[format].push_back({std::nullopt, true});
}

// True means the ad was accepted, not that it is on screen: it may wait for its turn behind other
// overlays. An unanswered consent form, even one still waiting, blocks it.
bool AdNetwork::BeginPresentation(const std::shared_ptr<FullScreenAd>& ad, std::string& reason)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (_showing != nullptr || _waitingAd != nullptr || _consentAnswer) {
        reason = "another ad or form is on screen";
        return false;
    }
    _waitingAd = ad;
    const std::uint64_t turn = RequestTurn("ad", &AdNetwork::PresentAd);
    // The arbiter may grant the turn inside RequestTurn. PresentAd has then taken the waiting ad
    // and set _adTurn, or already released it, and storing the turn here would bring back a stale
    // one.
    if (_waitingAd != nullptr) {
        _adTurn = turn;
    }
    return true;
}

void AdNetwork::PresentAd(std::uint64_t turn)
{
    _adTurn = turn;
    std::shared_ptr<FullScreenAd> ad = std::move(_waitingAd);
    _waitingAd = nullptr;
    // An ad the app destroyed while it waited is no longer wanted.
    if (ad == nullptr || ad->IsDestroyed()) {
        ReleaseTurn(_adTurn);
        return;
    }
    _showing = std::move(ad);
    // Counted from the grant, so time spent waiting for the turn does not shorten the wait for the
    // close button or the reward.
    _shownAt = Now();
    _isRewardGiven = false;
    // As on a phone, the ad's activity takes the focus from the app.
    engine::CoreContext::ActiveLoop().QueueFocusChange(false);
    UpdatePresentation();
}

std::uint64_t AdNetwork::RequestTurn(std::string kind, void (AdNetwork::*present)(std::uint64_t))
{
    std::weak_ptr<AdNetwork> weak = weak_from_this();
    return Overlays().Request(std::move(kind), [weak, present](std::uint64_t granted) {
        if (auto network = weak.lock()) {
            ((*network).*present)(granted);
        } else {
            // The network went away before its turn came; without this release the overlays behind
            // it would go on waiting.
            Overlays().Release(granted);
        }
    });
}

// Zero means that no turn is held, so a repeated release does nothing. Without an active core
// context there is no arbiter to call, and the turn is just forgotten.
void AdNetwork::ReleaseTurn(std::uint64_t& turn)
{
    if (turn != 0 && engine::CoreContext::HasActive()) {
        Overlays().Release(std::exchange(turn, 0));
    }
    turn = 0;
}

std::optional<AdFormat> AdNetwork::ShowingFormat() const
{
    return _showing ? std::optional<AdFormat>(_showing->Format()) : std::nullopt;
}

bool AdNetwork::CloseShowingAd(std::string& reason)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (_showing == nullptr) {
        reason = "no full-screen ad is showing";
        return false;
    }
    // The small tolerance absorbs rounding: GiveReward sets _shownAt to now minus the delay, and
    // subtracting it again may come out a hair short of the delay.
    if (Now() - _shownAt < Profile().closeAfterSeconds - 1e-9) {
        reason = "the ad's close button has not appeared yet";
        return false;
    }
    std::shared_ptr<FullScreenAd> ad = std::move(_showing);
    _showing = nullptr;
    if (_view) {
        _view->HideFullScreen();
    }
    ReleaseTurn(_adTurn);
    engine::CoreContext::ActiveLoop().QueueFocusChange(true);
    // The event goes through the dispatcher like the other ad events. The capture keeps the ad
    // alive until then, as the network has let go of it.
    Dispatch(0.0, [ad] { ad->RaiseDismissed(); });
    return true;
}

bool AdNetwork::EarnRewardNow(std::string& reason)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (_showing == nullptr || _showing->Format() != AdFormat::Rewarded) {
        reason = "no rewarded ad is showing";
        return false;
    }
    if (_isRewardGiven) {
        reason = "the reward was already earned";
        return false;
    }
    GiveReward();
    return true;
}

void AdNetwork::GiveReward()
{
    _isRewardGiven = true;
    std::shared_ptr<FullScreenAd> ad = _showing;
    Dispatch(0.0, [ad] { ad->RaiseReward(); });
    // The close button appears with the reward at the latest.
    const double closeAfter = Profile().closeAfterSeconds;
    // Moves the start back, never forward. With a delay of 5, a reward at 12 for an ad shown at 10
    // gives min(10, 7) = 7, so it can be closed at once; one shown at 4 stays at 4.
    _shownAt = std::min(_shownAt, Now() - closeAfter);
}

void AdNetwork::ShowConsentForm(std::function<void(bool)> onAnswer)
{
    ENGINE_ASSERT_MAIN_THREAD();
    // A new form takes the place of an earlier one, whose turn must go back before another is
    // requested.
    ReleaseTurn(_formTurn);
    _isConsentFormOnScreen = false;
    _consentAnswer = std::move(onAnswer);
    const std::uint64_t turn = RequestTurn("consent form", &AdNetwork::PresentConsentForm);
    // As in BeginPresentation, the turn is stored only while the form still waits; a form granted
    // at once has set _formTurn itself.
    if (!_isConsentFormOnScreen && _consentAnswer) {
        _formTurn = turn;
    }
}

void AdNetwork::PresentConsentForm(std::uint64_t turn)
{
    _formTurn = turn;
    if (!_consentAnswer) {
        ReleaseTurn(_formTurn);
        return;
    }
    _isConsentFormOnScreen = true;
    engine::CoreContext::ActiveLoop().QueueFocusChange(false);
    if (_view) {
        _view->ShowConsentForm();
    }
}

bool AdNetwork::AnswerConsentForm(bool isAgreed)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (!_consentAnswer || !_isConsentFormOnScreen) {
        return false;
    }
    // Moved out and cleared before the call at the end, so the callback may open another form
    // without its state being wiped afterwards.
    auto answer = std::move(_consentAnswer);
    _consentAnswer = nullptr;
    _isConsentFormOnScreen = false;
    if (_view) {
        _view->HideConsentForm();
    }
    ReleaseTurn(_formTurn);
    engine::CoreContext::ActiveLoop().QueueFocusChange(true);
    answer(isAgreed);
    return true;
}

void AdNetwork::AddBanner(const std::shared_ptr<BannerStrip>& banner)
{
    ENGINE_ASSERT_MAIN_THREAD();
    // The list holds weak pointers, so dead and destroyed strips are cleared out whenever a new
    // one is added.
    std::erase_if(_banners, [](const std::weak_ptr<BannerStrip>& b) {
        auto strip = b.lock();
        return strip == nullptr || strip->IsDestroyed();
    });
    _banners.push_back(banner);
}

bool AdNetwork::IsBannerVisible() const
{
    return std::any_of(_banners.begin(), _banners.end(), [](const std::weak_ptr<BannerStrip>& b) {
        auto strip = b.lock();
        return strip != nullptr && strip->IsShowingAd();
    });
}

void AdNetwork::OnFrame(double now)
{
    // The clock moves first, so dispatched actions see this frame's time, and drawing comes last,
    // so what they changed shows in the same frame.
    _now = now;
    _dispatcher->OnFrame(now);
    UpdatePresentation();
}

void AdNetwork::UpdatePresentation()
{
    const SimulationProfile profile = Profile();
    if (_showing != nullptr) {
        const double elapsed = Now() - _shownAt;
        if (_showing->Format() == AdFormat::Rewarded && !_isRewardGiven && elapsed >= profile.rewardAfterSeconds) {
            GiveReward();
        }
        if (_view) {
            FullScreenFrame frame;
            frame.format = _showing->Format();
            frame.advertiser = _showing->Advertiser();
            frame.tagline = _showing->Tagline();
            frame.isTestAd = _showing->IsTestAd();
            // The time is measured afresh instead of using elapsed, because GiveReward above may
            // have moved _shownAt.
            frame.closeInSeconds = std::max(0.0, profile.closeAfterSeconds - (Now() - _shownAt));
            frame.rewardInSeconds = _isRewardGiven ? 0.0 : std::max(0.0, profile.rewardAfterSeconds - elapsed);
            _view->ShowFullScreen(frame);
        }
    }
    if (_view) {
        std::vector<BannerFrame> banners;
        for (const auto& weak : _banners) {
            auto strip = weak.lock();
            if (strip != nullptr && strip->IsShowingAd()) {
                banners.push_back({strip->Advertiser(), std::string_view(strip->UnitId()).starts_with(TestPublisher),
                                   strip->Size().Width, strip->Size().Height});
            }
        }
        // Banners reach the view only on a change, unlike the full-screen frame, whose countdown
        // is sent every time. The sizes are compared first because this form of std::equal needs
        // the second range to be at least as long as the first.
        const bool changed = banners.size() != _shownBanners.size() ||
                             !std::equal(banners.begin(), banners.end(), _shownBanners.begin(),
                                         [](const BannerFrame& a, const BannerFrame& b) {
                                             return a.advertiser == b.advertiser && a.isTestAd == b.isTestAd;
                                         });
        if (changed) {
            _shownBanners = banners;
            _view->ShowBanners(banners);
        }
    }
}

}  // namespace sdk::network_a
