/*
 * Simulates an ad service for videos and banners. The public class checks each call and works on a
 * shared core that holds the state; the core asks the simulated network in a dispatcher job and
 * takes the answer back on the main thread, after a latency if one is set. Listeners are told from
 * work posted to the main thread, not from inside the call that asked. A video goes through
 * Initialize, Load and Show, waits for its turn among the overlays, and is then advanced by the
 * overlay's frames until it is skipped or closed. Banners carry a generation number that makes
 * answers for a destroyed banner void.
 */
#include "sdk/network_b/NetworkB.h"

#include "engine/async/Awaitables.h"
#include "engine/async/MainThreadExecutor.h"
#include "engine/async/Task.h"
#include "engine/core/Assert.h"
#include "engine/core/CancellationToken.h"
#include "engine/core/CoreContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/MainThread.h"
#include "engine/runtime/OverlayArbiter.h"
#include "sdk/network_b/NetworkBOverlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>

namespace sdk::network_b {
namespace {

// The constructor puts the new instance here and keeps the former one, which the destructor
// restores if this instance is still current. Nested instances should therefore be destroyed in
// reverse order of creation.
NetworkB* g_current = nullptr;

// The simulated network: the profile's chances and the seeded generator.
// Only dispatcher jobs touch it, one at a time.
struct NetworkSide {
    // The jobs read this copy and not the core's profile, so drawing an answer touches no
    // main-thread state.
    NetworkBProfile profile;
    // Draw uses the raw output, which the C++ standard fixes, and not a standard distribution,
    // whose results may differ between libraries. It keeps the top 24 of 32 bits, so the largest
    // draw is 16777215 / 16777216, just under 1: a chance of 1.0 always hits and a chance of 0.0
    // never does.
    std::mt19937 random;

    explicit NetworkSide(const NetworkBProfile& source) : profile(source), random(source.seed) {}

    // A draw in [0, 1) that is the same on every platform for a seed.
    double Draw() { return static_cast<double>(random() >> 8) / 16777216.0; }
};

// What the network answered to one request.
struct Answer {
    // An answer starts as a success; loadError and message mean something only once isOk is false.
    bool isOk = true;
    LoadError loadError = LoadError::Internal;
    std::string message;
    bool isSkipping = false;  // the simulated viewer's choice for a shown ad
};

// What a request asks for: only a request for an ad can go unfilled.
enum class Request { Start, Fill, Play };

// Every request draws the same number of values whatever the answer, so
// that one request's outcome never shifts the next one's.
Answer AskNetwork(NetworkSide& side, Request request, double failureChance)
{
    const double fill = side.Draw();
    const double failure = side.Draw();
    const double skip = side.Draw();
    Answer answer;
    answer.isSkipping = skip < side.profile.skipChance;
    // The first matching case wins: offline beats an error, and an error beats no fill. With a
    // failure chance of 0.1 and noFill of 0.5, draws of 0.05 for failure and 0.3 for fill give
    // Internal, while 0.4 and 0.3 give NoFill.
    if (side.profile.isOffline) {
        answer = {false, LoadError::Offline, "the network cannot be reached", answer.isSkipping};
    } else if (failure < failureChance) {
        answer = {false, LoadError::Internal, "the ad server answered with an error", answer.isSkipping};
    } else if (request == Request::Fill && fill < side.profile.noFill) {
        answer = {false, LoadError::NoFill, "no ad is available for this placement", answer.isSkipping};
    }
    return answer;
}

// Arguments are taken by value so that the coroutine's frame owns them for the whole wait, after
// the caller has returned.
engine::Task<> AfterDelay(double seconds, engine::CancellationToken token, std::function<void()> action)
{
    co_await engine::DelaySeconds(seconds, token, engine::DelayClock::Real);
    action();
}

}  // namespace

namespace detail {

class NetworkBCore : public std::enable_shared_from_this<NetworkBCore> {
public:
    // Members are initialised in the order of their declaration, so source has already been moved
    // from when _side is built; that is why it reads this->profile. The poster is fetched here, on
    // the main thread, so that dispatcher jobs can post back without looking up the context
    // themselves.
    NetworkBCore(NetworkBProfile source, NetworkBDispatcher* dispatcher)
        : profile(std::move(source)),
          _side(std::make_shared<NetworkSide>(this->profile)),
          _dispatcher(dispatcher),
          _executor(engine::CoreContext::ActiveExecutor().Poster())
    {
    }

    NetworkBProfile profile;
    bool isInitializing = false;
    bool isInitialized = false;
    bool isTestMode = false;
    // Placements with an ad ready to show. As a set it holds one ad per placement: loading a
    // placement twice still allows a single Show, which removes the entry.
    std::set<std::string, std::less<>> loaded;
    int loadRequests = 0;
    int bannerLoadRequests = 0;
    // Copied into each request record as the request is made, so a later change leaves the earlier
    // records as they were.
    RequestPrivacy privacy;
    std::vector<RequestRecord> requests;

    struct Showing {
        std::string placementId;
        std::weak_ptr<IShowListener> listener;
        PlacementSettings settings;
        double elapsed = 0.0;
        bool isSkipping = false;
    };
    std::optional<Showing> showing;
    // Covers the time from an accepted Show to the network's play answer, when showing is still
    // empty. Show tests both, which keeps the core to one video at a time.
    bool isShowPending = false;
    // The ad's turn among the app's overlays, from the show request until
    // the ad ends (0: none).
    std::uint64_t turn = 0;

    void ReleaseTurn()
    {
        // Setting the turn to 0 makes a second call harmless, and the context test covers a core
        // that is shut down after the context has gone.
        if (turn != 0 && engine::CoreContext::HasActive()) {
            engine::CoreContext::ActiveOverlays().Release(turn);
        }
        turn = 0;
    }

    struct Banner {
        BannerPosition position = BannerPosition::BottomCenter;
        std::string placementId;
        BannerLoadOptions options;
        bool isLoading = false;
        bool isLoaded = false;
        // What the app asked for, kept apart from isLoaded because the two can come in either
        // order: a banner shown before it has loaded appears as soon as the fill arrives.
        bool isWanted = false;
        int adNumber = 0;
        int generation = 0;  // moves on when the banner is destroyed
    } banner;

    void Shutdown()
    {
        ReleaseTurn();
        // Ask tests this pointer, so from here on new requests are dropped without an answer.
        _dispatcher = nullptr;
        _cancel.Cancel();
        if (NetworkBOverlay* overlay = _overlay.Get()) {
            engine::Lifecycle::RequestDestroy(overlay->GetGameObject());
        }
    }

    // Runs `action` on the main thread in a later frame: at the next drain
    // of the executor, and then after `seconds` of unscaled time.
    void Later(double seconds, std::function<void()> action)
    {
        std::weak_ptr<NetworkBCore> weak = weak_from_this();
        _executor.Post([weak, seconds, action = std::move(action)]() mutable {
            // The core is held while an immediate action runs, so such an action may use the core
            // by reference, as Initialize does for an empty game id.
            const auto core = weak.lock();
            if (!core) {
                return;
            }
            if (seconds <= 0.0) {
                action();
                return;
            }
            AfterDelay(seconds, core->_cancel.Token(), [weak, action = std::move(action)] {
                // Looked up again because the core may have been destroyed during the wait.
                if (weak.lock()) {
                    action();
                }
            }).Forget();
        });
    }

    // Asks the simulated network on the dispatcher, then hands the answer
    // to `onAnswer` on the main thread after `latency`.
    void Ask(Request request, double failureChance, double latency,
             std::function<void(NetworkBCore&, const Answer&)> onAnswer)
    {
        // After Shutdown nothing is sent and onAnswer is never called.
        if (_dispatcher == nullptr) {
            return;
        }
        std::weak_ptr<NetworkBCore> weak = weak_from_this();
        // The job shares ownership of the network side and has its own copy of the poster, so it
        // can finish even if the core disappears while it runs.
        _dispatcher->Submit([side = _side, executor = _executor, weak, request, failureChance, latency,
                             onAnswer = std::move(onAnswer)] {
            Answer answer = AskNetwork(*side, request, failureChance);
            // Back on the main thread: the core is looked up there, where it
            // is also destroyed.
            executor.Post([weak, latency, answer = std::move(answer), onAnswer] {
                const auto core = weak.lock();
                if (!core) {
                    return;
                }
                // The delivery does its own lookup because it may run long after the one above.
                // With no latency it runs at once, in the same drain of the executor.
                auto deliver = [weak, answer, onAnswer] {
                    if (const auto alive = weak.lock()) {
                        onAnswer(*alive, answer);
                    }
                };
                if (latency <= 0.0) {
                    deliver();
                } else {
                    AfterDelay(latency, core->_cancel.Token(), deliver).Forget();
                }
            });
        });
    }

    const PlacementSettings* FindPlacement(std::string_view id) const
    {
        // The result points into the profile's map and not to a copy. Show copies the settings
        // before it waits, so that playback does not depend on this pointer.
        const auto it = profile.placements.find(id);
        return it == profile.placements.end() ? nullptr : &it->second;
    }

    NetworkBOverlay& Overlay()
    {
        // The overlay is created on first use, and created anew if the earlier one has been
        // destroyed.
        if (NetworkBOverlay* overlay = _overlay.Get()) {
            return *overlay;
        }
        NetworkBOverlay& overlay = NetworkBOverlay::Create();
        std::weak_ptr<NetworkBCore> weak = weak_from_this();
        // Turns a member function into an event handler. The handler holds the core weakly, so the
        // overlay does not keep the core alive and a click that arrives after the core is gone
        // does nothing.
        auto forward = [weak](void (NetworkBCore::*step)()) {
            return [weak, step] {
                if (const auto core = weak.lock()) {
                    ((*core).*step)();
                }
            };
        };
        overlay.OnCreativeClick.Subscribe(forward(&NetworkBCore::ClickAd));
        overlay.OnSkipClick.Subscribe(forward(&NetworkBCore::SkipAd));
        overlay.OnCloseClick.Subscribe(forward(&NetworkBCore::CloseAd));
        overlay.OnBannerClick.Subscribe(forward(&NetworkBCore::ClickBanner));
        overlay.OnFrame.Subscribe([weak](float seconds) {
            if (const auto core = weak.lock()) {
                core->Tick(seconds);
            }
        });
        // Must be stored before RedrawBanner runs. For a visible banner RedrawBanner calls Overlay
        // again, and without the stored reference that call would create another overlay, and so
        // on without end. The redraw then puts a banner that is already visible onto the new
        // overlay.
        _overlay = overlay;
        RedrawBanner();
        return overlay;
    }

    // Lets the redraw methods skip the hiding when there is no overlay, instead of creating one
    // just to hide something on it.
    bool HasOverlay() const { return static_cast<bool>(_overlay); }

    // Playback of the shown ad.
    bool CanSkip() const
    {
        // Skipping is open from skipAfter until the ad can be closed. With skipAfter 5 and a
        // duration of 15, an elapsed time of 4 allows neither, 5 to just under 15 allows a skip,
        // and 15 or more allows only a close. Without a skipAfter the ad can only be closed.
        return showing && showing->settings.skipAfter && showing->elapsed >= *showing->settings.skipAfter &&
               !CanClose();
    }
    bool CanClose() const { return showing && showing->elapsed >= showing->settings.duration; }

    void Tick(float seconds)
    {
        if (!showing) {
            return;
        }
        showing->elapsed += seconds;
        if (profile.isAutoClose) {
            // The simulated viewer's choice was drawn with the play answer; the skip happens on
            // the first frame that permits it. If one long frame jumps from 4 to 16 seconds of a
            // 15-second ad, skipping is already over and the ad counts as completed.
            if (showing->isSkipping && CanSkip()) {
                SkipAd();
                return;
            }
            if (CanClose()) {
                CloseAd();
                // CloseAd has emptied showing and redrawn, so there is nothing left to draw in
                // this frame.
                return;
            }
        }
        RedrawAd();
    }

    void RedrawAd()
    {
        // EndAd relies on this branch: it empties showing first and then calls here to take the ad
        // off the screen.
        if (!showing) {
            if (HasOverlay()) {
                Overlay().HideAd();
            }
            return;
        }
        NetworkBOverlay::AdFrame frame;
        const bool isSkippable = showing->settings.skipAfter.has_value();
        frame.title =
            fmt::format("{}{} video", isTestMode ? "Test ad - " : "", isSkippable ? "Skippable" : "Full-length");
        // Without automatic closing the time runs on past the end until someone closes the ad, so
        // the ratio is clamped: 18 of 15 seconds would be 1.2 and is shown as 1.
        frame.progress = static_cast<float>(std::clamp(showing->elapsed / showing->settings.duration, 0.0, 1.0));
        frame.canSkip = CanSkip();
        frame.canClose = CanClose();
        Overlay().ShowAd(frame);
    }

    void RedrawBanner()
    {
        // Each change to the banner ends in this one test, so callers only set the flags and
        // redraw, without tracking what was on screen before.
        const bool isVisible = banner.isLoaded && banner.isWanted;
        if (!isVisible) {
            if (HasOverlay()) {
                Overlay().HideBanner();
            }
            return;
        }
        Overlay().ShowBanner(banner.position,
                             fmt::format("{}Network B banner, ad {}", isTestMode ? "Test ad - " : "", banner.adNumber));
    }

    void EndAd(CompletionState state)
    {
        // An ad must be showing; SkipAd and CloseAd make sure of it through CanSkip and CanClose.
        // The state is moved out first because the listener and the placement id are needed after
        // showing is emptied.
        Showing ended = std::move(*showing);
        showing.reset();
        RedrawAd();
        ReleaseTurn();
        // The listener hears of the end only after the ad is hidden and the turn released, so it
        // can call Show for the next ad from inside this callback.
        Later(0.0, [listener = ended.listener, id = ended.placementId, state] {
            if (const auto alive = listener.lock()) {
                alive->OnShowComplete(id, state);
            }
        });
    }

    void ClickAd()
    {
        if (!showing) {
            return;
        }
        // The listener and the id are copied into the action, since the ad may have ended by the
        // time it runs. A click does not stop the playback.
        Later(0.0, [listener = showing->listener, id = showing->placementId] {
            if (const auto alive = listener.lock()) {
                alive->OnShowClick(id);
            }
        });
    }

    void SkipAd()
    {
        // The check sits here because the overlay, Tick and the public method all come this way; a
        // skip that comes too early, or with no ad on screen, is ignored.
        if (CanSkip()) {
            EndAd(CompletionState::Skipped);
        }
    }

    void CloseAd()
    {
        // Before the full duration has passed a close request does nothing, so Completed is
        // reported only for an ad that ran to its end.
        if (CanClose()) {
            EndAd(CompletionState::Completed);
        }
    }

    void ClickBanner()
    {
        // A banner click opens the advertiser's page on a device; the
        // simulation has nowhere to go and only counts it.
        ++bannerClicks;
    }

    void StartBannerRefresh(int generation)
    {
        // A refresh interval of zero or less turns refreshing off.
        if (profile.bannerRefresh <= 0.0) {
            return;
        }
        std::weak_ptr<NetworkBCore> weak = weak_from_this();
        // Schedules one refresh, not a repeating timer; the next one is scheduled when this one
        // has been answered, so refresh requests of one banner do not overlap.
        Later(profile.bannerRefresh, [weak, generation] {
            if (const auto core = weak.lock()) {
                core->RefreshBanner(generation);
            }
        });
    }

    void RefreshBanner(int generation)
    {
        // A timer set for an earlier banner ends here. If it was started at generation 0 and the
        // banner was destroyed since, the generation is now 1, and returning without a new timer
        // stops the old chain.
        if (generation != banner.generation || !banner.isLoaded) {
            return;
        }
        ++bannerLoadRequests;
        requests.push_back({banner.placementId, privacy});
        Ask(Request::Fill, profile.loadFailure, profile.loadLatency,
            [generation](NetworkBCore& core, const Answer& answer) {
                // Tested once more because the banner can be destroyed while the request is on its
                // way.
                if (generation != core.banner.generation) {
                    return;
                }
                // A failed refresh leaves the previous ad on screen with its number; only a fill
                // moves the number on.
                if (answer.isOk) {
                    ++core.banner.adNumber;
                    core.RedrawBanner();
                    if (core.banner.options.loadCallback) {
                        core.banner.options.loadCallback();
                    }
                } else if (core.banner.options.errorCallback) {
                    core.banner.options.errorCallback(answer.message);
                }
                // Runs after a failure too, so one missed refresh does not end the chain. If a
                // callback has just destroyed the banner, the timer still starts, but
                // RefreshBanner drops it because of its old generation.
                core.StartBannerRefresh(generation);
            });
    }

    int bannerClicks = 0;

private:
    std::shared_ptr<NetworkSide> _side;
    NetworkBDispatcher* _dispatcher;
    engine::MainThreadPoster _executor;
    engine::CancellationTokenSource _cancel;
    engine::Ref<NetworkBOverlay> _overlay;
};

}  // namespace detail

// The core only borrows the dispatcher through a raw pointer while this object owns it, which is
// why the destructor has the core forget it before resetting it.
NetworkB::NetworkB(NetworkBProfile profile, std::unique_ptr<NetworkBDispatcher> dispatcher)
    : _core(std::make_shared<detail::NetworkBCore>(std::move(profile), dispatcher.get())),
      _dispatcher(std::move(dispatcher)),
      _previous(g_current)
{
    ENGINE_ASSERT_MAIN_THREAD();
    ENGINE_ASSERT(_dispatcher != nullptr, "network B needs a dispatcher");
    g_current = this;
}

NetworkB::~NetworkB()
{
    // The core goes quiet first (no more jobs, delays cancelled, overlay
    // gone); then the dispatcher stops, so no job runs after this; answers
    // already posted find the core gone and do nothing.
    _core->Shutdown();
    _dispatcher.reset();
    if (g_current == this) {
        g_current = _previous;
    }
}

NetworkB* NetworkB::Current()
{
    return g_current;
}

void NetworkB::Initialize(const std::string& gameId, bool isTestMode,
                          const std::weak_ptr<IInitializationListener>& listener)
{
    ENGINE_ASSERT_MAIN_THREAD();
    detail::NetworkBCore& core = *_core;
    // A repeated call is ignored and its listener hears nothing. After a failed start both flags
    // are false again, so the app can try once more.
    if (core.isInitializing || core.isInitialized) {
        return;
    }
    core.isInitializing = true;
    core.isTestMode = isTestMode;
    if (gameId.empty()) {
        core.Later(0.0, [&core, listener] {
            core.isInitializing = false;
            if (const auto alive = listener.lock()) {
                alive->OnInitializationFailed(InitializationError::InvalidArgument, "the game id is empty");
            }
        });
        return;
    }
    core.Ask(Request::Start, core.profile.initFailure, core.profile.initLatency,
             [listener](detail::NetworkBCore& answered, const Answer& answer) {
                 // The flags are set before the listener is looked up: the service starts even if
                 // the listener has gone, and a listener may call Load, or Initialize after a
                 // failure, directly from its callback.
                 answered.isInitializing = false;
                 answered.isInitialized = answer.isOk;
                 const auto alive = listener.lock();
                 if (!alive) {
                     return;
                 }
                 if (answer.isOk) {
                     alive->OnInitializationComplete();
                 } else if (answer.loadError == LoadError::Offline) {
                     alive->OnInitializationFailed(InitializationError::Offline, answer.message);
                 } else {
                     alive->OnInitializationFailed(InitializationError::Internal, "the service could not start");
                 }
             });
}

bool NetworkB::IsInitialized() const
{
    return _core->isInitialized;
}

void NetworkB::Load(const std::string& placementId, const std::weak_ptr<ILoadListener>& listener)
{
    ENGINE_ASSERT_MAIN_THREAD();
    detail::NetworkBCore& core = *_core;
    // Counted and recorded before any check, so refused loads also appear in the count and in the
    // records.
    ++core.loadRequests;
    core.requests.push_back({placementId, core.privacy});
    auto fail = [&core, placementId, listener](LoadError error, const std::string& message) {
        core.Later(0.0, [placementId, listener, error, message] {
            if (const auto alive = listener.lock()) {
                alive->OnAdFailedToLoad(placementId, error, message);
            }
        });
    };
    if (!core.isInitialized) {
        fail(LoadError::NotInitialized, "the service is not initialized");
        return;
    }
    const PlacementSettings* settings = core.FindPlacement(placementId);
    if (settings == nullptr || settings->kind != PlacementKind::Video) {
        fail(LoadError::InvalidPlacement, fmt::format("no video placement \"{}\"", placementId));
        return;
    }
    core.Ask(Request::Fill, core.profile.loadFailure, core.profile.loadLatency,
             [placementId, listener](detail::NetworkBCore& answered, const Answer& answer) {
                 if (answer.isOk) {
                     // Marked before the listener is told, so OnAdLoaded can call Show straight
                     // away. The ad stays available even when the listener no longer exists.
                     answered.loaded.insert(placementId);
                 }
                 const auto alive = listener.lock();
                 if (!alive) {
                     return;
                 }
                 if (answer.isOk) {
                     alive->OnAdLoaded(placementId);
                 } else {
                     alive->OnAdFailedToLoad(placementId, answer.loadError, answer.message);
                 }
             });
}

void NetworkB::Show(const std::string& placementId, const std::weak_ptr<IShowListener>& listener)
{
    ENGINE_ASSERT_MAIN_THREAD();
    detail::NetworkBCore& core = *_core;
    auto fail = [&core, placementId, listener](ShowError error, const std::string& message) {
        core.Later(0.0, [placementId, listener, error, message] {
            if (const auto alive = listener.lock()) {
                alive->OnShowFailure(placementId, error, message);
            }
        });
    };
    const PlacementSettings* settings = core.FindPlacement(placementId);
    if (!core.isInitialized) {
        fail(ShowError::NotInitialized, "the service is not initialized");
        return;
    }
    if (settings == nullptr || settings->kind != PlacementKind::Video) {
        fail(ShowError::InvalidPlacement, fmt::format("no video placement \"{}\"", placementId));
        return;
    }
    if (core.showing || core.isShowPending) {
        fail(ShowError::AlreadyShowing, "another ad is on screen");
        return;
    }
    // This check comes last because it uses up the ad: a Show refused for an earlier reason leaves
    // the loaded ad in place. Once past this point the ad is spent, even if playback then fails,
    // and the placement must be loaded again.
    if (core.loaded.erase(placementId) == 0) {
        fail(ShowError::NotReady, fmt::format("placement \"{}\" has no ad loaded", placementId));
        return;
    }
    // Set before the turn is requested, so a second Show is refused while the first still waits
    // behind another overlay.
    core.isShowPending = true;
    // The video plays once no other overlay covers the app (a dialog, an ad
    // of another network).
    std::weak_ptr<detail::NetworkBCore> weak = _core;
    auto play = [weak, placementId, listener, settings = *settings](std::uint64_t granted) {
        const auto playing = weak.lock();
        if (!playing) {
            // The turn was granted to a core that no longer exists; it has to be handed back or it
            // would keep the other overlays waiting.
            engine::CoreContext::ActiveOverlays().Release(granted);
            return;
        }
        playing->turn = granted;
        playing->Ask(Request::Play, playing->profile.showFailure, playing->profile.showLatency,
                     [placementId, listener, settings](detail::NetworkBCore& answered, const Answer& answer) {
                         answered.isShowPending = false;
                         if (!answer.isOk) {
                             // No ad will reach EndAd in this case, so the turn is released here.
                             answered.ReleaseTurn();
                             if (const auto alive = listener.lock()) {
                                 alive->OnShowFailure(placementId, ShowError::PlaybackFailed,
                                                      "the video could not be played");
                             }
                             return;
                         }
                         answered.showing =
                             detail::NetworkBCore::Showing{placementId, listener, settings, 0.0, answer.isSkipping};
                         answered.RedrawAd();
                         if (const auto alive = listener.lock()) {
                             alive->OnShowStart(placementId);
                         }
                     });
    };
    const std::uint64_t turn = engine::CoreContext::ActiveOverlays().Request("ad", std::move(play));
    // If the turn was granted during Request, play has already stored it and it is left alone.
    // Otherwise the ticket is kept while the ad waits, so that Shutdown can give it back.
    if (core.turn == 0 && core.isShowPending) {
        core.turn = turn;
    }
}

void NetworkB::SetBannerPosition(BannerPosition position)
{
    _core->banner.position = position;
    // A visible banner moves at once; otherwise the position is kept for the next time it is
    // drawn.
    _core->RedrawBanner();
}

void NetworkB::LoadBanner(const std::string& placementId, BannerLoadOptions options)
{
    ENGINE_ASSERT_MAIN_THREAD();
    detail::NetworkBCore& core = *_core;
    ++core.bannerLoadRequests;
    core.requests.push_back({placementId, core.privacy});
    // Takes the options as a parameter because a refused load must not replace those of the
    // current banner; its error goes to the callback that came with the refused call.
    auto fail = [&core](const BannerLoadOptions& failing, const std::string& message) {
        core.Later(0.0, [callback = failing.errorCallback, message] {
            if (callback) {
                callback(message);
            }
        });
    };
    if (!core.isInitialized) {
        fail(options, "the service is not initialized");
        return;
    }
    const PlacementSettings* settings = core.FindPlacement(placementId);
    if (settings == nullptr || settings->kind != PlacementKind::Banner) {
        fail(options, fmt::format("no banner placement \"{}\"", placementId));
        return;
    }
    core.banner.placementId = placementId;
    core.banner.options = std::move(options);
    if (core.banner.isLoading) {
        return;  // the load under way answers with the new options
    }
    core.banner.isLoading = true;
    const int generation = core.banner.generation;
    core.Ask(Request::Fill, core.profile.loadFailure, core.profile.loadLatency,
             [generation](detail::NetworkBCore& answered, const Answer& answer) {
                 auto& banner = answered.banner;
                 // Cleared before the generation test, so that an answer dropped for a destroyed
                 // banner does not block later loads.
                 banner.isLoading = false;
                 if (generation != banner.generation) {
                     return;
                 }
                 // A failed load leaves an ad that was loaded earlier on screen.
                 if (!answer.isOk) {
                     if (banner.options.errorCallback) {
                         banner.options.errorCallback(answer.message);
                     }
                     return;
                 }
                 // A banner that was already loaded has its refresh chain running. Starting
                 // another would double the pace of the refreshes, so only the first fill starts
                 // one.
                 const bool wasLoaded = banner.isLoaded;
                 banner.isLoaded = true;
                 ++banner.adNumber;
                 answered.RedrawBanner();
                 if (banner.options.loadCallback) {
                     banner.options.loadCallback();
                 }
                 if (!wasLoaded) {
                     answered.StartBannerRefresh(generation);
                 }
             });
}

void NetworkB::ShowBanner(const std::string& placementId)
{
    detail::NetworkBCore& core = *_core;
    // Before any accepted load the stored id is empty and every id passes, so the banner can be
    // asked for ahead of its load. After that, a call for a different placement is ignored.
    if (!core.banner.placementId.empty() && placementId != core.banner.placementId) {
        return;
    }
    core.banner.isWanted = true;
    core.RedrawBanner();
}

void NetworkB::HideBanner(bool isDestroying)
{
    detail::NetworkBCore& core = *_core;
    core.banner.isWanted = false;
    // A plain hide keeps the ad loaded and its refreshes going, so ShowBanner brings it back
    // without a new load. Destroying drops the ad, and the new generation voids its timers and any
    // answer on the way.
    if (isDestroying) {
        core.banner.isLoaded = false;
        ++core.banner.generation;
    }
    core.RedrawBanner();
}

bool NetworkB::IsShowingAd() const
{
    // Still false while an accepted Show waits for its turn or for the network.
    return _core->showing.has_value();
}

const std::string& NetworkB::ShowingPlacement() const
{
    // Gives the reference something lasting to point to when no ad is showing. For a showing ad it
    // points into the core's state and is valid only until that ad ends, so callers that need the
    // id longer should copy it.
    static const std::string none;
    return _core->showing ? _core->showing->placementId : none;
}

bool NetworkB::CanSkip() const
{
    return _core->CanSkip();
}

bool NetworkB::CanClose() const
{
    return _core->CanClose();
}

void NetworkB::ClickAd()
{
    _core->ClickAd();
}

void NetworkB::SkipAd()
{
    _core->SkipAd();
}

void NetworkB::CloseAd()
{
    _core->CloseAd();
}

bool NetworkB::IsBannerVisible() const
{
    return _core->banner.isLoaded && _core->banner.isWanted;
}

bool NetworkB::IsBannerLoaded() const
{
    return _core->banner.isLoaded;
}

void NetworkB::ClickBanner()
{
    _core->ClickBanner();
}

const NetworkBProfile& NetworkB::Profile() const
{
    return _core->profile;
}

int NetworkB::LoadRequestCount() const
{
    return _core->loadRequests;
}

void NetworkB::SetPrivacy(RequestPrivacy privacy)
{
    ENGINE_ASSERT_MAIN_THREAD();
    // Applies to requests made from now on, including the refreshes of a banner that is already
    // loaded.
    _core->privacy = privacy;
}

RequestPrivacy NetworkB::Privacy() const
{
    return _core->privacy;
}

const std::vector<RequestRecord>& NetworkB::Requests() const
{
    // One list for video loads, banner loads and refreshes, in the order they were made. It grows
    // with each request, so iterators into it should not be kept across calls.
    return _core->requests;
}

int NetworkB::BannerLoadRequestCount() const
{
    // Counts automatic refreshes as well as LoadBanner calls, refused ones included.
    return _core->bannerLoadRequests;
}

}  // namespace sdk::network_b
