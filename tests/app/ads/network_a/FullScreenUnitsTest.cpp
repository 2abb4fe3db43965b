// Network A's controller and full-screen units against the stand-in SDK on
// a stepped dispatcher and the simulated clock.
#include "app/ads/network_a/AppOpenAdController.h"
#include "app/ads/network_a/BannerAd.h"
#include "app/ads/network_a/InterAd.h"
#include "app/ads/network_a/NetworkAFixture.h"
#include "app/ads/network_a/RewardAd.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using app::ads::AdsResult;
using app::ads::IAds;
using sdk::network_a::AdFormat;
using sdk::network_a::ErrorCode;
using sdk::network_a::LoadFailure;

// Any code except NoFill gets the network error text, which the log checks compare word for word.
LoadFailure Failure(ErrorCode code)
{
    return LoadFailure{code == ErrorCode::NoFill ? "No fill." : "Network error.", static_cast<std::int32_t>(code)};
}

// Every result a show reported, and whether it came on the main thread.
struct Results {
    std::vector<AdsResult> values;
    bool isAllOnMainThread = true;

    // The callback keeps a pointer to this object, so a Results must stay in place and outlive the
    // show it is passed to.
    app::ads::AdsResultAction Action()
    {
        return [this](AdsResult result) {
            values.push_back(result);
            // Once a result arrives off the main thread the flag stays false, whatever thread
            // later results use.
            isAllOnMainThread = isAllOnMainThread && engine::MainThread::IsMainThread();
        };
    }
};

class FullScreenUnitsTest : public apptest::NetworkAFixture {
protected:
    // One row per full-screen unit, so that a test can loop over all three. The getter takes the
    // controller as an argument because the loops build a new controller on each pass, and a
    // stored reference would go stale.
    struct Unit {
        const char* name;
        AdFormat format;
        std::function<IAds&(app::ads::network_a::NetworkAController&)> get;
        const char* logPrefix;
    };
    // The order is relied on: ShowOutcomesReportOnceOnTheMainThreadThenReload picks units by
    // position, 0 for app-open, 1 for inter and 2 for reward.
    static std::vector<Unit> Units()
    {
        return {
            {"app-open", AdFormat::AppOpen, [](auto& c) -> IAds& { return *c.AppOpenAd; },
             "Network A app open ad LoadAdError message is "},
            {"inter", AdFormat::Interstitial, [](auto& c) -> IAds& { return *c.InterAd; },
             "Network A inter ad LoadAdError message is "},
            {"reward", AdFormat::Rewarded, [](auto& c) -> IAds& { return *c.RewardAd; },
             "Network A reward ad LoadAdError message is "},
        };
    }

    // Seconds between consecutive load requests of `format`, rounded, until
    // `count` requests have been made.
    std::vector<int> RequestGaps(AdFormat format, std::size_t count)
    {
        // The first entry is the moment of the call, standing for the request just made, so
        // callers step to that request first. It counts towards `count`: asking for 6 waits for 5
        // further requests and returns 5 gaps.
        std::vector<double> times;
        std::size_t seen = Requests(format);
        times.push_back(engine::Time::RealtimeSinceStartup());
        while (times.size() < count) {
            // The wait is bounded. If no request comes, the loop ends early and the list is too
            // short, so the caller's comparison fails instead of hanging.
            if (!Rt().RunUntil([&] { return Requests(format) > seen; }, 60 * 120)) {
                break;
            }
            seen = Requests(format);
            times.push_back(engine::Time::RealtimeSinceStartup());
        }
        std::vector<int> gaps;
        for (std::size_t i = 1; i < times.size(); ++i) {
            // Adding a half before the cast rounds to the nearest second: 1.98 becomes 2.48 and
            // then 2, and 2.03 becomes 2.53 and then 2.
            gaps.push_back(static_cast<int>(times[i] - times[i - 1] + 0.5));
        }
        return gaps;
    }

    // A refused close is reported here with the network's reason, so callers can ignore the return
    // value. The test carries on after such a failure.
    bool Close()
    {
        std::string reason;
        const bool closed = network->CloseShowingAd(reason);
        EXPECT_TRUE(closed) << reason;
        return closed;
    }
};

TEST_F(FullScreenUnitsTest, LoadBeforeInitializationDoesNothingAndTheFirstLoadsFollowTheCompletion)
{
    StartNetwork();
    MakeController();
    // This early call must be dropped, not kept for later: a remembered load would make the counts
    // after initialization 2 instead of 1.
    controller->LoadAd();
    Rt().RunFor(1.0);
    for (AdFormat format : {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
        EXPECT_EQ(Requests(format), 0u) << sdk::network_a::FormatName(format);
    }

    controller->Initialize();
    // At 0.4 s initialization is still pending. The further 1.0 s covers both its completion and
    // the first loads.
    Rt().RunFor(0.4);
    EXPECT_FALSE(controller->IsInitialized());
    Rt().RunFor(1.0);
    EXPECT_TRUE(controller->IsInitialized());
    for (AdFormat format : {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
        EXPECT_EQ(Requests(format), 1u) << sdk::network_a::FormatName(format);
    }
    EXPECT_TRUE(controller->InterAd->IsLoaded());
    EXPECT_TRUE(controller->RewardAd->IsLoaded());
    EXPECT_TRUE(controller->AppOpenAd->IsLoaded());
}

TEST_F(FullScreenUnitsTest, UnitsAskForTheTestKeysInTestModeAndTheSettingsKeysOtherwise)
{
    struct Case {
        bool isTest;
        app::ads::NetworkAKeys expected;
    };
    const Case cases[] = {{true, app::ads::NetworkAKeys::TestKeys()}, {false, ProductionKeys()}};
    for (const Case& c : cases) {
        StartNetwork();
        MakeController(c.isTest);
        controller->Initialize();
        Rt().RunFor(1.0);
        // Comparing with a list of one entry checks the identifier and also that the format was
        // requested exactly once.
        EXPECT_EQ(network->RequestedUnits(AdFormat::AppOpen), std::vector{c.expected.AppOpenAdId});
        EXPECT_EQ(network->RequestedUnits(AdFormat::Banner), std::vector{c.expected.BannerAdId});
        EXPECT_EQ(network->RequestedUnits(AdFormat::Interstitial), std::vector{c.expected.InterstitialAdId});
        EXPECT_EQ(network->RequestedUnits(AdFormat::Rewarded), std::vector{c.expected.RewardedAdId});
        // The controller goes before the next pass starts the network again, so no unit from this
        // case runs on into the next.
        controller.reset();
    }
}

TEST_F(FullScreenUnitsTest, AnEmptyIdentifierSwitchesOffOnlyItsFormat)
{
    struct Case {
        AdFormat format;
        // A pointer to member lets one loop blank a different identifier on each pass.
        std::string app::ads::NetworkAKeys::*field;
    };
    const Case cases[] = {
        {AdFormat::AppOpen, &app::ads::NetworkAKeys::AppOpenAdId},
        {AdFormat::Banner, &app::ads::NetworkAKeys::BannerAdId},
        {AdFormat::Interstitial, &app::ads::NetworkAKeys::InterstitialAdId},
        {AdFormat::Rewarded, &app::ads::NetworkAKeys::RewardedAdId},
    };
    for (const Case& c : cases) {
        // A fresh copy per pass, so that exactly one identifier is empty at a time.
        app::ads::NetworkAKeys keys = ProductionKeys();
        keys.*c.field = "";
        StartNetwork();
        MakeController(false, keys);
        controller->Initialize();
        Rt().RunFor(1.0);
        for (AdFormat format : {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
            EXPECT_EQ(Requests(format), format == c.format ? 0u : 1u)
                << "empty " << sdk::network_a::FormatName(c.format) << ", asked " << sdk::network_a::FormatName(format);
        }
        controller.reset();
    }
}

TEST_F(FullScreenUnitsTest, FailedLoadsBackOffTwoFourEightEightEightAndASuccessResetsTheWait)
{
    StartNetwork();
    for (int i = 0; i < 5; ++i) {
        network->QueueOutcome(AdFormat::Interstitial, Failure(ErrorCode::NetworkError));
    }
    // An empty optional queues a success. Requests 1 to 5 fail and the 6th loads, which gives five
    // waits between six requests.
    network->QueueOutcome(AdFormat::Interstitial, std::nullopt);
    MakeController();
    controller->Initialize();
    Rt().RunUntil([&] { return Requests(AdFormat::Interstitial) == 1; });
    // The wait doubles from 2 s and is capped at 8 s, so the last three gaps are equal.
    EXPECT_EQ(RequestGaps(AdFormat::Interstitial, 6), (std::vector<int>{2, 4, 8, 8, 8}));
    Rt().RunFor(0.1);
    ASSERT_TRUE(controller->InterAd->IsLoaded());
    EXPECT_EQ(InfoCount("Network A inter ad LoadAdError message is Network error."), 5u);

    // Shown and closed, the reload fails once: the wait is 2 s again.
    network->QueueOutcome(AdFormat::Interstitial, Failure(ErrorCode::NetworkError));
    Results results;
    controller->InterAd->ShowAd(results.Action());
    Rt().RunFor(3.0);
    // Counted before closing, so the reload is noticed even if the close triggers it at once.
    const std::size_t before = Requests(AdFormat::Interstitial);
    Close();
    Rt().RunUntil([&] { return Requests(AdFormat::Interstitial) > before; });
    // Measured from the failed reload to its retry. Without the reset after the success, this gap
    // would be 8.
    EXPECT_EQ(RequestGaps(AdFormat::Interstitial, 2), (std::vector<int>{2}));
}

TEST_F(FullScreenUnitsTest, NoFillStopsThatUnitForTheRunAndNoOther)
{
    for (const Unit& unit : Units()) {
        StartNetwork();
        // Queued before Initialize so that this unit's first load takes it, while the other units
        // load normally.
        network->QueueOutcome(unit.format, Failure(ErrorCode::NoFill));
        MakeController();
        controller->Initialize();
        Rt().RunFor(1.0);
        IAds& ads = unit.get(*controller);
        EXPECT_FALSE(ads.IsLoaded()) << unit.name;
        ads.LoadAd();
        // Well past the longest back-off of 8 s, so a retry still pending from the failure or from
        // the LoadAd above would show up in the count.
        Rt().RunFor(30.0);
        EXPECT_EQ(Requests(unit.format), 1u) << unit.name;
        EXPECT_FALSE(ads.IsLoaded()) << unit.name;
        EXPECT_EQ(InfoCount(std::string(unit.logPrefix) + "No fill."), 1u) << unit.name;
        for (const Unit& other : Units()) {
            if (other.format != unit.format) {
                EXPECT_TRUE(other.get(*controller).IsLoaded()) << unit.name << " stopped " << other.name;
            }
        }
        controller.reset();
        log->Clear();
    }
}

TEST_F(FullScreenUnitsTest, ShowAdWithNothingToShowReportsNotReadyBeforeReturningAndLeavesTheClockRunning)
{
    StartNetwork();
    // The controller is never initialized here, so none of the units has an ad.
    MakeController();
    for (const Unit& unit : Units()) {
        Results results;
        unit.get(*controller).ShowAd(results.Action());
        // The dispatcher is not run between ShowAd and this check, so the result must have been
        // delivered inside the call.
        EXPECT_EQ(results.values, std::vector{AdsResult::NotReady}) << unit.name;
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << unit.name;
    }
}

TEST_F(FullScreenUnitsTest, ShowOutcomesReportOnceOnTheMainThreadThenReload)
{
    enum class Act { Close, FailDisplay, EarnThenClose, CloseBeforeReward };
    struct Case {
        const char* name;
        // Index into Units().
        std::size_t unit;
        Act act;
        AdsResult expected;
    };
    const Case cases[] = {
        {"app-open closed", 0, Act::Close, AdsResult::Watched},
        {"inter closed", 1, Act::Close, AdsResult::Watched},
        {"inter display failed", 1, Act::FailDisplay, AdsResult::Error},
        {"app-open display failed", 0, Act::FailDisplay, AdsResult::Error},
        {"reward earned then closed", 2, Act::EarnThenClose, AdsResult::Watched},
        {"reward display failed", 2, Act::FailDisplay, AdsResult::Error},
        {"reward closed before the reward", 2, Act::CloseBeforeReward, AdsResult::NotReady},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied, because Units() returns a temporary list and a reference to its element would
        // dangle after this statement.
        const Unit unit = Units()[c.unit];
        auto profile = QuickProfile();
        // A chance of exactly 1 or 0 takes the randomness out of the display outcome.
        profile.showFailureChance = c.act == Act::FailDisplay ? 1.0 : 0.0;
        // Closing is allowed from 3 s but the reward comes at 5 s. Closing at 3.5 s therefore
        // falls before the reward, and at 5.5 s after it.
        profile.rewardAfterSeconds = 5.0;
        profile.closeAfterSeconds = 3.0;
        StartLoaded(profile);
        IAds& ads = unit.get(*controller);
        ASSERT_TRUE(ads.IsLoaded());
        Results results;
        ads.ShowAd(results.Action());
        // App-open and interstitial ads stop the game clock while they are up, and a rewarded ad
        // leaves it running. The ad's own delays still pass with the time scale at 0, as the close
        // after 3 s shows.
        const bool blocksClock = unit.format != AdFormat::Rewarded;
        EXPECT_EQ(engine::Time::TimeScale(), blocksClock ? 0.0f : 1.0f);
        switch (c.act) {
        case Act::Close:
            Rt().RunFor(3.0);
            Close();
            break;
        case Act::FailDisplay:
            // The display fails by itself, and the run after the switch delivers the error.
            break;
        case Act::EarnThenClose:
            Rt().RunFor(5.5);
            // The reward reports before the ad is closed.
            EXPECT_EQ(results.values, std::vector{AdsResult::Watched});
            Close();
            break;
        case Act::CloseBeforeReward:
            Rt().RunFor(3.5);
            Close();
            break;
        }
        Rt().RunFor(1.0);
        // The whole list is compared, so a second report fails too. For an earned reward, this
        // shows that closing adds nothing to the Watched already given.
        EXPECT_EQ(results.values, std::vector{c.expected});
        EXPECT_TRUE(results.isAllOnMainThread);
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        // The first request belongs to StartLoaded and the second is the reload.
        EXPECT_EQ(Requests(unit.format), 2u) << "one reload after the result";
        EXPECT_TRUE(ads.IsLoaded()) << "the reload found a new ad";
        controller.reset();
    }
}

TEST_F(FullScreenUnitsTest, EachUnitsAdWaitsWhileAnotherOverlayShowsAndReportsOnceShownAndClosed)
{
    for (const Unit& unit : Units()) {
        SCOPED_TRACE(unit.name);
        auto profile = QuickProfile();
        profile.showFailureChance = 0.0;
        // Both delays are 3 s, so the 3.5 s run below is enough for any of the units, including
        // the rewarded one, to finish as Watched.
        profile.closeAfterSeconds = 3.0;
        profile.rewardAfterSeconds = 3.0;
        StartLoaded(profile);
        engine::OverlayArbiter& overlays = Rt().GetOverlays();
        // The dialog asks first and holds the overlay, so the ad's own request has to wait its
        // turn.
        const auto dialog = overlays.Request("dialog", [](engine::OverlayArbiter::Ticket) {});
        Results results;
        unit.get(*controller).ShowAd(results.Action());
        Rt().RunFor(5.0);
        EXPECT_FALSE(network->ShowingFormat().has_value()) << "nothing covers the dialog";
        // Waiting is not a failure: the callback stays silent rather than reporting NotReady.
        EXPECT_TRUE(results.values.empty());
        overlays.Release(dialog);
        // Checked without running the dispatcher, so Release itself must hand the overlay to the
        // waiting ad and put it on screen.
        EXPECT_EQ(network->ShowingFormat(), unit.format);
        EXPECT_EQ(overlays.ShowingKind(), "ad");
        Rt().RunFor(3.5);
        Close();
        Rt().RunFor(1.0);
        EXPECT_EQ(results.values, std::vector{AdsResult::Watched});
        EXPECT_FALSE(overlays.IsShowing());
        controller.reset();
    }
}

TEST_F(FullScreenUnitsTest, ASecondShowReplacesTheStoredCallback)
{
    StartLoaded();
    Results first;
    Results second;
    controller->InterAd->ShowAd(first.Action());
    // Asked again before the first show has ended. One ad is closed below and one result comes
    // out, which goes to the later callback, while the earlier one is never called.
    controller->InterAd->ShowAd(second.Action());
    Rt().RunFor(3.0);
    Close();
    Rt().RunFor(1.0);
    EXPECT_TRUE(first.values.empty());
    EXPECT_EQ(second.values.size(), 1u);
}

TEST_F(FullScreenUnitsTest, ALoadAnsweredWithNeitherAdNorErrorIsLoggedAndRetriedAfterTheBackOff)
{
    for (const Unit& unit : Units()) {
        SCOPED_TRACE(unit.name);
        StartNetwork();
        // The answer carries neither an ad nor an error. The unit must treat it as a failed load,
        // because otherwise it would wait for a result that never comes.
        network->QueueEmptyAnswer(unit.format);
        MakeController();
        controller->Initialize();
        Rt().RunUntil([&] { return Requests(unit.format) == 1; });
        // The same 2 s as after a first ordinary failure.
        EXPECT_EQ(RequestGaps(unit.format, 2), (std::vector<int>{2}));
        Rt().RunFor(0.1);
        EXPECT_TRUE(unit.get(*controller).IsLoaded());
        EXPECT_EQ(InfoCount(std::string(unit.logPrefix) + "(no ad and no error came back)"), 1u);
        controller.reset();
        log->Clear();
    }
}

TEST_F(FullScreenUnitsTest, AdsExpireAfterTheirTimeAndAppOpenAdsLast)
{
    auto profile = QuickProfile();
    profile.expirySeconds = 10.0;
    profile.appOpenExpirySeconds = 40.0;
    StartLoaded(profile);
    // Past the 10 s expiry of the interstitial and rewarded ads, but well short of the 40 s for
    // app-open ads.
    Rt().RunFor(10.5);
    EXPECT_FALSE(controller->InterAd->IsLoaded());
    EXPECT_FALSE(controller->RewardAd->IsLoaded());
    EXPECT_TRUE(controller->AppOpenAd->IsLoaded());
    Results results;
    controller->InterAd->ShowAd(results.Action());
    // An expired ad counts as no ad: the result comes before ShowAd returns and nothing goes on
    // screen.
    EXPECT_EQ(results.values, std::vector{AdsResult::NotReady});
    EXPECT_FALSE(network->ShowingFormat().has_value());
    // Brings the total to 40.5 s, just past the app-open expiry.
    Rt().RunFor(30.0);
    EXPECT_FALSE(controller->AppOpenAd->IsLoaded());
}

TEST_F(FullScreenUnitsTest, TheInterstitialBlocksInputAndTheClockOnlyWhileItsAdIsUp)
{
    StartLoaded();
    engine::GameObject& blocker = engine::GameObject::Create("Blocking");
    auto& group = blocker.AddComponent<engine::CanvasGroup>();
    // Starts out not blocking, so the true value seen after ShowAd can only come from the show.
    group.SetBlocksRaycasts(false);
    // The unit is given the group's address, so the group has to exist for as long as the unit may
    // switch it.
    controller->InterAd->BlockingImage = &group;
    Results results;
    controller->InterAd->ShowAd(results.Action());
    EXPECT_TRUE(group.BlocksRaycasts());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    Rt().RunFor(3.0);
    Close();
    Rt().RunFor(0.5);
    EXPECT_EQ(results.values, std::vector{AdsResult::Watched});
    // Input and clock are both restored once the ad has closed. If either were left as it was
    // during the ad, the game would stay frozen or deaf to touches.
    EXPECT_FALSE(group.BlocksRaycasts());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

}  // namespace
