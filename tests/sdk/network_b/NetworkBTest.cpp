/*
 * Runs the simulated ad service NetworkB against a frame-driven runtime and checks what its
 * listeners hear and what its overlay draws. Listener calls are written to a journal as lines of
 * text, so comparing the journal checks content, order and number of answers at once. A typical
 * test edits an instant profile, starts the service with it, initializes, makes a request, and
 * advances time until the answer is due, because requests are answered in later frames and not
 * during the call. Two tests at the end swap the stepped dispatcher for one with a real thread, to
 * show that results do not depend on it and that callbacks stay on the main thread.
 */
#include "tests/sdk/network_b/NetworkBFixture.h"

#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "sdk/network_b/NetworkBOverlay.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {

using sdk::network_b::NetworkB;
using sdk::network_b::NetworkBProfile;
using sdktest::Journal;
using sdktest::NetworkBFixture;

// The tests below rely on how these placements behave: the interstitial can be skipped about 2
// seconds in, the rewarded ad has no skip and ends about 8 seconds in, and the banner cannot be
// loaded as a video.
constexpr const char* kInterstitial = "Interstitial_Android";
constexpr const char* kRewarded = "Rewarded_Android";
constexpr const char* kBanner = "Banner_Android";

// Adds access to the overlay by object path, so that tests can see what is drawn and press its
// buttons.
class NetworkBTest : public NetworkBFixture {
protected:
    // Searches the active canvases on each call and keeps no pointer between calls, so it stays
    // correct when the overlay is created or removed during a test. Gives null both when there is
    // no overlay and when the path is not in it.
    engine::GameObject* Overlay(const std::string& path) const
    {
        engine::GameObject* root = nullptr;
        for (engine::Canvas* active : engine::Canvas::ActiveCanvases()) {
            if (active->GetGameObject().Name() == "NetworkB Overlay") {
                root = &active->GetGameObject();
            }
        }
        return root == nullptr ? nullptr : root->Find(path);
    }
    // An absent object and an inactive one both count as not drawn, so the tests need not know
    // whether the overlay builds a part late or merely hides it.
    bool IsDrawn(const std::string& path) const
    {
        engine::GameObject* object = Overlay(path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    // Presses the button directly, without pointer input, so neither raycasts nor visibility play
    // a part; a test that cares whether the button is drawn checks IsDrawn first. The ASSERT
    // leaves only this helper, and the calling test goes on.
    void Tap(const std::string& path) const
    {
        engine::GameObject* object = Overlay(path);
        ASSERT_NE(object, nullptr) << path;
        object->GetComponent<engine::Button>()->Press();
    }
};

TEST_F(NetworkBTest, InitializationAnswersInALaterFrameAndThenLoadsReachTheNetwork)
{
    Start();
    service->Initialize("1234567", false, listener);
    EXPECT_TRUE(journal.empty()) << "nothing is answered during the call";
    EXPECT_FALSE(service->IsInitialized());
    Advance();
    EXPECT_EQ(journal, (Journal{"initialized"}));
    EXPECT_TRUE(service->IsInitialized());

    // A second answer would add another line, so the unchanged journal shows that the repeated
    // call is silent, not merely successful.
    service->Initialize("1234567", false, listener);
    Advance();
    EXPECT_EQ(journal, (Journal{"initialized"})) << "a second initialization is ignored";
}

// The function edits an instant profile before the service starts. The expected text is only the
// beginning of the journal line.
struct InitFailureCase {
    std::string name;
    std::function<void(NetworkBProfile&)> profile;
    std::string gameId;
    std::string expected;
};

// NetworkBFixture already brings in the GoogleTest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add that base a second time.
class NetworkBInitFailureTest : public NetworkBFixture, public testing::WithParamInterface<InitFailureCase> {};

TEST_P(NetworkBInitFailureTest, FailedInitializationNamesItsCodeAndLoadsNothing)
{
    NetworkBProfile profile = sdktest::InstantProfile();
    GetParam().profile(profile);
    Start(profile);
    service->Initialize(GetParam().gameId, false, listener);
    Advance();
    ASSERT_EQ(journal.size(), 1u);
    // Only the start is compared, so the line may go on with a message after the code. The size
    // assertion above keeps journal[0] valid.
    EXPECT_EQ(journal[0].rfind(GetParam().expected, 0), 0u) << journal[0];
    EXPECT_FALSE(service->IsInitialized());

    // After the failure the service must still answer a load, with NotInitialized, and not leave
    // the caller waiting.
    journal.clear();
    service->Load(kInterstitial, listener);
    Advance();
    EXPECT_EQ(journal, (Journal{"load failed Interstitial_Android NotInitialized"}));
}

// A chance of 1.0 makes the failure certain whatever the seed. EmptyGameId leaves the profile
// untouched, so the empty id alone has to cause the error.
INSTANTIATE_TEST_SUITE_P(Cases, NetworkBInitFailureTest,
                         testing::Values(InitFailureCase{"Offline", [](NetworkBProfile& p) { p.isOffline = true; },
                                                         "1234567", "initialization failed Offline"},
                                         InitFailureCase{"ServiceError",
                                                         [](NetworkBProfile& p) { p.initFailure = 1.0; }, "1234567",
                                                         "initialization failed Internal"},
                                         InitFailureCase{"EmptyGameId", [](NetworkBProfile&) {}, "",
                                                         "initialization failed InvalidArgument"}),
                         [](const testing::TestParamInfo<InitFailureCase>& testCase) { return testCase.param.name; });

// Here the expected text is the complete journal line, unlike in InitFailureCase.
struct LoadCase {
    std::string name;
    std::function<void(NetworkBProfile&)> profile;
    std::string placement;
    std::string expected;
};

class NetworkBLoadTest : public NetworkBFixture, public testing::WithParamInterface<LoadCase> {};

TEST_P(NetworkBLoadTest, LoadsAnswerAsTheProfileSays)
{
    NetworkBProfile profile = sdktest::InstantProfile();
    GetParam().profile(profile);
    Start(profile);
    Initialize();
    service->Load(GetParam().placement, listener);
    // Shows two things: Initialize() leaves no line of its own in the journal, and Load does not
    // answer during the call.
    EXPECT_TRUE(journal.empty());
    Advance();
    EXPECT_EQ(journal, (Journal{GetParam().expected}));
}

// NoFill and ServerError use a chance of 1.0 to take the random draw out of the result.
// BannerIsNoVideo names a placement that exists but is of the banner kind, and it gets the same
// code as a name that does not exist.
INSTANTIATE_TEST_SUITE_P(Cases, NetworkBLoadTest,
                         testing::Values(LoadCase{"Fill", [](NetworkBProfile&) {}, kRewarded,
                                                  "loaded Rewarded_Android"},
                                         LoadCase{"NoFill", [](NetworkBProfile& p) { p.noFill = 1.0; }, kInterstitial,
                                                  "load failed Interstitial_Android NoFill"},
                                         LoadCase{"ServerError", [](NetworkBProfile& p) { p.loadFailure = 1.0; },
                                                  kInterstitial, "load failed Interstitial_Android Internal"},
                                         LoadCase{"UnknownPlacement", [](NetworkBProfile&) {}, "Video_Android",
                                                  "load failed Video_Android InvalidPlacement"},
                                         LoadCase{"BannerIsNoVideo", [](NetworkBProfile&) {}, kBanner,
                                                  "load failed Banner_Android InvalidPlacement"}),
                         [](const testing::TestParamInfo<LoadCase>& testCase) { return testCase.param.name; });

// With the time scale at 0 a latency counted in game time would never run out. Against a latency
// of 2 seconds, 1.5 is too early and 1.5 + 1.0 = 2.5 is past it, so the answer must fall in the
// second step.
TEST_F(NetworkBTest, LatencyRunsOnTheUnscaledClock)
{
    NetworkBProfile profile = sdktest::InstantProfile();
    profile.loadLatency = 2.0;
    Start(profile);
    Initialize();
    engine::Time::SetTimeScale(0.0f);
    service->Load(kInterstitial, listener);
    Advance(1.5);
    EXPECT_TRUE(journal.empty());
    Advance(1.0);
    EXPECT_EQ(journal, (Journal{"loaded Interstitial_Android"}));
}

// Follows one interstitial from load to skip. The time scale is 0 while the ad plays, so the skip
// button can appear only if the ad counts unscaled time.
TEST_F(NetworkBTest, AShownAdPlaysOnTheOverlayAndEndsSkippedThroughItsSkipButton)
{
    Start();
    Initialize();
    LoadAndShow(kInterstitial);
    EXPECT_EQ(journal, (Journal{"loaded Interstitial_Android", "start Interstitial_Android"}));
    EXPECT_TRUE(service->IsShowingAd());
    EXPECT_TRUE(IsDrawn("Ad"));
    EXPECT_FALSE(IsDrawn("Ad/Skip")) << "the skip button waits for its time";

    // A click is reported but does not end the ad: the skip button still turns up afterwards, and
    // the click line stands before the complete line.
    Tap("Ad/Frame/Creative");
    engine::Time::SetTimeScale(0.0f);  // the app pauses the game under an interstitial
    Advance(2.1);
    ASSERT_TRUE(IsDrawn("Ad/Skip"));
    // At about 2.1 seconds the ad may be skipped but has not reached its end, so the skip button
    // is there and the close button is not.
    EXPECT_FALSE(IsDrawn("Ad/Close"));
    Tap("Ad/Skip");
    Advance();
    EXPECT_EQ(journal, (Journal{"loaded Interstitial_Android", "start Interstitial_Android",
                                "click Interstitial_Android", "complete Interstitial_Android Skipped"}));
    EXPECT_FALSE(service->IsShowingAd());
    EXPECT_FALSE(IsDrawn("Ad"));
}

// The overlay arbiter lets one overlay show at a time. While the dialog holds the turn the ad
// loads but neither starts nor draws; releasing the dialog's ticket passes the turn to the ad, and
// the end of the ad must free it again, or later overlays would wait forever.
TEST_F(NetworkBTest, AnAdAskedForWhileAnotherOverlayShowsPlaysWhenThatOneCloses)
{
    Start();
    Initialize();
    engine::OverlayArbiter& overlays = Rt().GetOverlays();
    // The callback does nothing, since the test needs only the turn to be taken. The returned
    // ticket is what Release needs later.
    const auto dialog = overlays.Request("dialog", [](engine::OverlayArbiter::Ticket) {});
    LoadAndShow(kInterstitial);
    Advance(1.0);
    EXPECT_EQ(journal, (Journal{"loaded Interstitial_Android"}));
    EXPECT_FALSE(IsDrawn("Ad"));
    overlays.Release(dialog);
    Advance();
    EXPECT_EQ(journal, (Journal{"loaded Interstitial_Android", "start Interstitial_Android"}));
    EXPECT_TRUE(IsDrawn("Ad"));
    EXPECT_EQ(overlays.ShowingKind(), "ad");
    engine::Time::SetTimeScale(0.0f);
    Advance(2.1);
    Tap("Ad/Skip");
    Advance();
    EXPECT_FALSE(overlays.IsShowing()) << "the ended ad gives its turn back";
}

TEST_F(NetworkBTest, AnAdWatchedToTheEndClosesCompletedAndIsSpent)
{
    Start();
    Initialize();
    LoadAndShow(kRewarded);
    service->CloseAd();
    Advance(7.5);
    EXPECT_FALSE(service->CanSkip()) << "the rewarded placement has no skip";
    EXPECT_TRUE(service->IsShowingAd()) << "closing before the end is ignored";
    Advance(0.6);
    ASSERT_TRUE(IsDrawn("Ad/Close"));
    Tap("Ad/Close");
    Advance();
    EXPECT_EQ(journal,
              (Journal{"loaded Rewarded_Android", "start Rewarded_Android", "complete Rewarded_Android Completed"}));

    // One load pays for one show: the same placement shown again without a new load answers
    // NotReady.
    journal.clear();
    service->Show(kRewarded, listener);
    Advance();
    EXPECT_EQ(journal, (Journal{"show failed Rewarded_Android NotReady"}));
}

// Goes through the show errors in one journal: nothing loaded, an unknown placement, and another
// ad on screen. Loading the rewarded ad while the interstitial plays succeeds; only showing it is
// refused.
TEST_F(NetworkBTest, ShowFailuresNameTheirCode)
{
    NetworkBProfile profile = sdktest::InstantProfile();
    Start(profile);
    service->Show(kInterstitial, listener);
    Advance();
    // Initialize() leaves the journal empty, so the expected lines begin with the two shows that
    // follow it, not with the one made before.
    Initialize();
    service->Show(kInterstitial, listener);
    service->Show("Nothing", listener);
    Advance();
    LoadAndShow(kInterstitial);
    service->Load(kRewarded, listener);
    Advance();
    service->Show(kRewarded, listener);
    Advance();
    EXPECT_EQ(journal, (Journal{"show failed Interstitial_Android NotReady", "show failed Nothing InvalidPlacement",
                                "loaded Interstitial_Android", "start Interstitial_Android", "loaded Rewarded_Android",
                                "show failed Rewarded_Android AlreadyShowing"}));
}

// The load succeeds, so the failure comes from playback alone. No start line may appear, and the
// service and the overlay must both be free afterwards.
TEST_F(NetworkBTest, APlaybackFailureIsReportedAndSpendsTheAd)
{
    NetworkBProfile profile = sdktest::InstantProfile();
    profile.showFailure = 1.0;
    Start(profile);
    Initialize();
    LoadAndShow(kInterstitial);
    EXPECT_EQ(journal, (Journal{"loaded Interstitial_Android", "show failed Interstitial_Android PlaybackFailed"}));
    EXPECT_FALSE(service->IsShowingAd());
    EXPECT_FALSE(IsDrawn("Ad"));
}

TEST_F(NetworkBTest, TheSimulatedViewerEndsAdsByItself)
{
    NetworkBProfile profile = sdktest::InstantProfile();
    profile.isAutoClose = true;
    profile.skipChance = 1.0;
    Start(profile);
    Initialize();
    LoadAndShow(kInterstitial);
    Advance(2.1);
    LoadAndShow(kRewarded);
    Advance(8.1);
    EXPECT_EQ(journal, (Journal{"loaded Interstitial_Android", "start Interstitial_Android",
                                "complete Interstitial_Android Skipped", "loaded Rewarded_Android",
                                "start Rewarded_Android", "complete Rewarded_Android Completed"}));
}

// Loading, showing, hiding and destroying are separate steps for a banner. HideBanner() keeps the
// ad, so a new show needs no new load; HideBanner(true) gives the ad up and ends its refresh.
TEST_F(NetworkBTest, TheBannerLoadsHiddenShowsAtTheBottomCentreAndHidesWithoutLosingItsAd)
{
    NetworkBProfile profile = sdktest::InstantProfile();
    profile.bannerRefresh = 10.0;
    Start(profile);
    Initialize();
    int loads = 0;
    std::vector<std::string> errors;
    service->SetBannerPosition(sdk::network_b::BannerPosition::BottomCenter);
    service->LoadBanner(kBanner, {[&] { ++loads; }, [&](const std::string& message) { errors.push_back(message); }});
    Advance();
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(IsDrawn("Banner")) << "a loaded banner waits for a show";

    service->ShowBanner(kBanner);
    ASSERT_TRUE(IsDrawn("Banner"));
    const auto* rect = Overlay("Banner")->GetComponent<engine::RectTransform>();
    // Anchors at x 0.5 and y 0 tie the banner to the middle of the bottom edge. The screen
    // rectangle then confirms the result: half of a 1080 pixel width is 540, with one pixel of
    // tolerance for rounding.
    EXPECT_EQ(rect->AnchorMin().x, 0.5f);
    EXPECT_EQ(rect->AnchorMin().y, 0.0f);
    const engine::Rect onScreen = rect->ScreenRect();
    EXPECT_NEAR(onScreen.y, 0.0f, 1.0f) << "it sits on the bottom edge";
    EXPECT_NEAR(onScreen.x + onScreen.width / 2, 540.0f, 1.0f) << "it is centred";

    service->HideBanner();
    EXPECT_FALSE(IsDrawn("Banner"));
    EXPECT_TRUE(service->IsBannerLoaded());
    service->ShowBanner(kBanner);
    EXPECT_TRUE(IsDrawn("Banner"));

    // The refresh interval is 10 seconds, so 10.1 covers exactly one refresh and raises the count
    // from 1 to 2. The 20 seconds after the destroy would have room for more, which is why an
    // unchanged count proves that refreshing stopped.
    Advance(10.1);
    EXPECT_EQ(loads, 2) << "a refresh answers through the load callback again";
    service->HideBanner(true);
    Advance(20.0);
    EXPECT_EQ(loads, 2) << "a destroyed banner stops refreshing";
    EXPECT_FALSE(IsDrawn("Banner"));
    EXPECT_TRUE(errors.empty());
}

// The first load is made before initialization and the second after it, with a fill that always
// fails. Both must answer through the error callback, each with its own message, and the load
// callback must stay silent.
TEST_F(NetworkBTest, ABannerLoadThatFailsAnswersWithItsMessage)
{
    NetworkBProfile profile = sdktest::InstantProfile();
    profile.noFill = 1.0;
    Start(profile);
    std::vector<std::string> errors;
    int loads = 0;
    sdk::network_b::BannerLoadOptions options{[&] { ++loads; },
                                              [&](const std::string& message) { errors.push_back(message); }};
    service->LoadBanner(kBanner, options);
    Advance();
    Initialize();
    service->LoadBanner(kBanner, options);
    Advance();
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(errors,
              (std::vector<std::string>{"the service is not initialized", "no ad is available for this placement"}));
}

// The service must not keep a listener alive. The reset drops the test's only reference while the
// answer is still pending; if the service held its own, the answer would reach the separate
// journal.
TEST_F(NetworkBTest, AListenerThatHasGoneIsNotCalled)
{
    Start();
    Initialize();
    Journal lost;
    auto gone = std::make_shared<sdktest::RecordingListener>(lost);
    service->Load(kInterstitial, gone);
    gone.reset();
    Advance();
    EXPECT_TRUE(lost.empty());
}

TEST_F(NetworkBTest, AnswersPendingWhenTheServiceEndsAreDropped)
{
    NetworkBProfile profile = sdktest::InstantProfile();
    profile.loadLatency = 1.0;
    Start(profile);
    Initialize();
    service->Load(kInterstitial, listener);
    // Running the job and then one frame brings the load past the dispatcher and into its latency
    // of 1 second. Without these two steps the service would end with the job still queued, which
    // is a different case.
    jobs->RunAll();
    Rt().Frame();  // the answer now waits out its latency
    // Destroying the service must cancel the waiting answer and clear NetworkB::Current(). The 2
    // seconds that follow are longer than the latency, so an answer left behind would show up in
    // the journal.
    service.reset();
    Rt().RunFor(2.0);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(NetworkB::Current(), nullptr);
}

// The answers for one seed, as a journal of 40 loads and shows.
Journal Answers(NetworkBProfile profile, std::unique_ptr<sdk::network_b::NetworkBDispatcher> dispatcher,
                engine::Runtime& runtime)
{
    Journal journal;
    auto listener = std::make_shared<sdktest::RecordingListener>(journal);
    // Declared after the journal and the listener, so it is destroyed before them and cannot call
    // a listener that writes to a dead journal.
    NetworkB service(std::move(profile), std::move(dispatcher));
    service.Initialize("1", false, listener);
    // Loads made before this answer would fail with NotInitialized and spoil the comparison.
    runtime.RunUntil([&] { return !journal.empty(); });
    for (int i = 0; i < 40; ++i) {
        // Each load is awaited before the next is made, so the order of the lines follows the
        // calls and not the timing of a thread. Even rounds load the interstitial and odd ones the
        // rewarded ad, 20 of each.
        const std::size_t before = journal.size();
        service.Load(i % 2 == 0 ? kInterstitial : kRewarded, listener);
        runtime.RunUntil([&] { return journal.size() > before; });
    }
    return journal;
}

// Random outcomes must depend on the seed and the order of the requests, not on which thread does
// the work. The same profile runs once per dispatcher and the two journals must match line for
// line.
TEST_F(NetworkBTest, OneSeedGivesTheSameAnswersOnAWorkerThreadAsOnTheTestThread)
{
    NetworkBProfile flaky = sdktest::InstantProfile();
    flaky.seed = 99;
    flaky.noFill = 0.3;
    flaky.loadFailure = 0.3;
    // A stepped dispatcher that runs each job as soon as a frame starts.
    auto stepped = std::make_unique<sdk::network_b::SteppedDispatcher>();
    sdk::network_b::SteppedDispatcher* queue = stepped.get();
    // The system stays registered with the runtime after the first run, while the dispatcher is
    // owned by the service inside Answers and dies with it. Capturing the pointer by reference
    // lets the test switch the system off by setting it to null before the second run starts its
    // frames.
    Rt().AddSystem(engine::FramePhase::AfterInput, [&queue] {
        if (queue != nullptr) {
            queue->RunAll();
        }
    });
    const Journal stepwise = Answers(flaky, std::move(stepped), Rt());
    queue = nullptr;
    const Journal threaded = Answers(flaky, std::make_unique<sdk::network_b::ThreadedDispatcher>(), Rt());
    EXPECT_EQ(stepwise, threaded);
    // Equal journals would prove little if all the loads ended alike, so this seed must give at
    // least one filled interstitial and at least one NoFill.
    EXPECT_NE(std::count(threaded.begin(), threaded.end(), "loaded Interstitial_Android"), 0);
    EXPECT_NE(std::count_if(threaded.begin(), threaded.end(),
                            [](const std::string& line) { return line.find("NoFill") != std::string::npos; }),
              0);
}

// Repeats load and show against a real worker thread and counts the answers. Fills, playback and
// skips are left to chance, because the counts must hold whichever way each round goes.
TEST_F(NetworkBTest, OnRealThreadsEveryCallbackRunsOnTheMainThreadOnce)
{
    NetworkBProfile profile = sdktest::InstantProfile();
    profile.isAutoClose = true;
    profile.skipChance = 0.5;
    profile.showFailure = 0.2;
    profile.noFill = 0.2;
    // A short ad with an early skip keeps 200 rounds quick.
    profile.placements["Interstitial_Android"].duration = 0.5;
    profile.placements["Interstitial_Android"].skipAfter = 0.1;
    NetworkB threaded(profile, std::make_unique<sdk::network_b::ThreadedDispatcher>());
    const std::thread::id mainThread = std::this_thread::get_id();
    int offMain = 0;
    int ended = 0;
    // Turns the listener calls into one signal: false for the end of a load, true for the end of a
    // show. Start and click do not end a request and so are not counted.
    struct Counting final : sdk::network_b::ILoadListener, sdk::network_b::IShowListener {
        std::function<void(bool)> onEnd;
        void OnAdLoaded(const std::string&) override { onEnd(false); }
        void OnAdFailedToLoad(const std::string&, sdk::network_b::LoadError, const std::string&) override
        {
            onEnd(false);
        }
        void OnShowFailure(const std::string&, sdk::network_b::ShowError, const std::string&) override { onEnd(true); }
        void OnShowStart(const std::string&) override {}
        void OnShowClick(const std::string&) override {}
        void OnShowComplete(const std::string&, sdk::network_b::CompletionState) override { onEnd(true); }
    };
    auto counting = std::make_shared<Counting>();
    int answers = 0;
    counting->onEnd = [&](bool isShow) {
        offMain += std::this_thread::get_id() != mainThread ? 1 : 0;
        ++answers;
        ended += isShow ? 1 : 0;
    };
    // The answers come from a real thread, which a loaded machine may not
    // run for a while: frames go on until a bound in real time, not in frames.
    auto runUntil = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Rt().Frame();
            std::this_thread::yield();
        }
        // The condition is asked once more, so an answer from the last frame before the deadline
        // still counts as success.
        return done();
    };
    threaded.Initialize("1", false, listener);
    ASSERT_TRUE(runUntil([&] { return threaded.IsInitialized(); }));
    // A round whose load fails still calls Show, which then answers with a failure, so each round
    // gives two answers whatever the chances decide: 200 rounds make 400 answers, 200 of them from
    // shows.
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        const int before = answers;
        threaded.Load(kInterstitial, counting);
        ASSERT_TRUE(runUntil([&] { return answers > before; }));
        const int shown = answers;
        threaded.Show(kInterstitial, counting);
        ASSERT_TRUE(runUntil([&] { return answers > shown; }));
    }
    EXPECT_EQ(offMain, 0);
    EXPECT_EQ(answers, 2 * kRounds) << "one answer per load and one per show";
    EXPECT_EQ(ended, kRounds);
}

// The effective sorting order is compared, which is what decides drawing. It must exceed the page
// canvas and also equal the overlay's own constant, so a nested canvas that lost its order would
// be noticed.
TEST_F(NetworkBTest, TheOverlayDrawsAboveEveryPageCanvas)
{
    Start();
    Initialize();
    LoadAndShow(kInterstitial);
    engine::GameObject* ad = Overlay("Ad");
    ASSERT_NE(ad, nullptr);
    engine::Canvas* overlayCanvas = engine::Canvas::CanvasFor(*ad);
    ASSERT_NE(overlayCanvas, nullptr);
    EXPECT_GT(overlayCanvas->EffectiveSortingOrder(), canvas->GetComponent<engine::Canvas>()->EffectiveSortingOrder());
    EXPECT_EQ(overlayCanvas->EffectiveSortingOrder(), sdk::network_b::NetworkBOverlay::kSortingOrder);
}

}  // namespace
