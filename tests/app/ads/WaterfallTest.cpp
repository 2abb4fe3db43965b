/*
 * Exercises the ad waterfalls, which hold several units in the order added and decide which one is
 * used. Full-screen formats ask the first loaded unit to show and pass its result to the caller,
 * while the banner waterfall keeps the first banner that reports a load. The fake units write what
 * they are asked to do into a shared journal, and the tests set their loaded state and end their
 * shows by hand. Results and loads reported on another thread are queued, so those tests run a
 * frame before they look at the outcome.
 */
#include "app/ads/AppOpenAdWaterfall.h"
#include "app/ads/BannerAdWaterfall.h"
#include "app/ads/InterAdWaterfall.h"
#include "app/ads/RewardAdWaterfall.h"
#include "engine/core/MainThread.h"
#include "support/EngineFixture.h"
#include "tests/app/ads/FakeAdUnits.h"

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

using adstest::FakeAd;
using adstest::FakeBanner;
using adstest::Journal;
using app::ads::AdsResult;
using app::ads::AdWaterfallBaseClass;

// A name for the test's title and a factory. Each test needs a new waterfall of its own, so the
// parameter holds a function and not an object.
struct WaterfallCase {
    std::string name;
    std::function<std::unique_ptr<AdWaterfallBaseClass>()> make;
};

class FullScreenWaterfallTest : public enginetest::EngineFixture, public testing::WithParamInterface<WaterfallCase> {
protected:
    // The units join in the order A, B, and the tests below rely on that order to tell which one
    // is asked.
    FullScreenWaterfallTest() : waterfall(GetParam().make())
    {
        waterfall->AddLastToWaterfall(first);
        waterfall->AddLastToWaterfall(second);
    }

    void Show()
    {
        waterfall->ShowAd([this](AdsResult result) { results.push_back(result); });
    }

    Journal journal;
    FakeAd first{"A", journal};
    FakeAd second{"B", journal};
    // Declared after the units it is given by reference, so it is destroyed before them.
    std::unique_ptr<AdWaterfallBaseClass> waterfall;
    std::vector<AdsResult> results;
};

TEST_P(FullScreenWaterfallTest, ShowsTheFirstLoadedUnitInTheOrderAdded)
{
    first.isLoaded = true;
    second.isLoaded = true;
    Show();
    EXPECT_EQ(journal, (Journal{"show A"}));
    first.Finish(AdsResult::Watched);
    EXPECT_EQ(results, (std::vector<AdsResult>{AdsResult::Watched}));

    // A has nothing now (or gave up): the next request goes to B.
    journal.clear();
    // B is still loaded from the start of the test. A is not set to loaded again after its show,
    // so it is passed over although it comes first.
    Show();
    EXPECT_EQ(journal, (Journal{"show B"}));
    second.Finish(AdsResult::Error);
    EXPECT_EQ(results, (std::vector<AdsResult>{AdsResult::Watched, AdsResult::Error}));
}

TEST_P(FullScreenWaterfallTest, NothingLoadedAnswersNotReadyAtOnceWithoutAskingAUnit)
{
    EXPECT_FALSE(waterfall->IsLoaded());
    Show();
    EXPECT_EQ(results, (std::vector<AdsResult>{AdsResult::NotReady}));
    EXPECT_TRUE(journal.empty());
    waterfall->ShowAd({});  // no callback: nothing to answer, nothing breaks
    EXPECT_TRUE(journal.empty());
}

TEST_P(FullScreenWaterfallTest, AResultReportedOnAnotherThreadArrivesOnTheMainThread)
{
    first.isLoaded = true;
    // An optional tells three outcomes apart: not called yet, called on the wrong thread, and
    // called on the main thread.
    std::optional<bool> onMainThread;
    waterfall->ShowAd([&](AdsResult) { onMainThread = engine::MainThread::IsMainThread(); });
    std::thread sdkThread([&] { first.Finish(AdsResult::Watched); });
    // Joining first makes sure the report has been made. The check after it then shows that the
    // callback is queued and not merely late, and the frame runs it.
    sdkThread.join();
    EXPECT_FALSE(onMainThread.has_value()) << "posted, not run on the SDK's thread";
    Rt().Frame();
    EXPECT_EQ(onMainThread, true);
}

// The three full-screen formats share these tests, so a rule that holds for one must hold for the
// others. The last argument names each run after its format.
INSTANTIATE_TEST_SUITE_P(
    Formats, FullScreenWaterfallTest,
    testing::Values(WaterfallCase{"Inter", [] { return std::make_unique<app::ads::InterAdWaterfall>(); }},
                    WaterfallCase{"Reward", [] { return std::make_unique<app::ads::RewardAdWaterfall>(); }},
                    WaterfallCase{"AppOpen", [] { return std::make_unique<app::ads::AppOpenAdWaterfall>(); }}),
    [](const auto& testCase) { return testCase.param.name; });

// Covers what the app-open format adds to the shared rules: while its ad is up, further requests
// are dropped, and IsAppOpenClosed turns true again when the unit reports.
class AppOpenWaterfallTest : public enginetest::EngineFixture {
protected:
    AppOpenWaterfallTest() { waterfall.AddLastToWaterfall(unit); }

    Journal journal;
    FakeAd unit{"A", journal};
    app::ads::AppOpenAdWaterfall waterfall;
};

TEST_F(AppOpenWaterfallTest, AShowingAppOpenAdMakesFurtherRequestsDoNothingUntilItReports)
{
    unit.isLoaded = true;
    std::vector<std::string> heard;
    waterfall.ShowAd([&](AdsResult) { heard.push_back("first"); });
    ASSERT_FALSE(waterfall.IsAppOpenClosed());

    // With the unit loaded again, the second request can't fail for want of an ad. What stops it
    // is the show still in progress.
    unit.isLoaded = true;  // a fresh ad arrives while the first is up
    waterfall.ShowAd([&](AdsResult) { heard.push_back("second"); });
    EXPECT_EQ(unit.showCount, 1);
    EXPECT_TRUE(heard.empty()) << "the second request is dropped without an answer";

    unit.Finish(AdsResult::Watched);
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(waterfall.IsAppOpenClosed());
    // Shows that the report has released the block. The unit is still loaded from above, so a new
    // request reaches it and the count rises to 2.
    waterfall.ShowAd({});
    EXPECT_EQ(unit.showCount, 2);
}

TEST_F(AppOpenWaterfallTest, AUnitReportingAfterTheWaterfallHasGoneTouchesNothing)
{
    unit.isLoaded = true;
    bool heard = false;
    {
        // The inner scope destroys the waterfall while its unit is still showing. The unit and the
        // flag live outside, so the late report has a live flag to write to and must do without
        // the waterfall's own state.
        app::ads::AppOpenAdWaterfall shortLived;
        shortLived.AddLastToWaterfall(unit);
        shortLived.ShowAd([&](AdsResult) { heard = true; });
    }
    unit.Finish(AdsResult::Watched);
    EXPECT_TRUE(heard) << "the caller still hears";
}

class BannerWaterfallTest : public enginetest::EngineFixture {
protected:
    BannerWaterfallTest()
    {
        waterfall.AddLastToWaterfall(bannerA);
        waterfall.AddLastToWaterfall(bannerB);
    }

    Journal journal;
    FakeBanner bannerA{"A", journal};
    FakeBanner bannerB{"B", journal};
    // Destroyed before the banners declared above it, which it was given by reference.
    app::ads::BannerAdWaterfall waterfall;
};

TEST_F(BannerWaterfallTest, TheFirstBannerToLoadIsShownAndALaterOneIsHiddenForGood)
{
    // B loads first although A was added first: for banners the order of loading decides, not the
    // order of adding.
    bannerB.Load();
    EXPECT_TRUE(bannerB.isVisible);
    bannerA.Load();
    EXPECT_FALSE(bannerA.isVisible);
    EXPECT_EQ(waterfall.FirstLoadedBanner(), &bannerB);

    // Hiding and showing again checks that Show acts on the chosen banner alone and does not bring
    // back the later one.
    waterfall.Hide();
    waterfall.Show();
    EXPECT_TRUE(bannerB.isVisible);
    EXPECT_FALSE(bannerA.isVisible) << "the later banner is never shown";
    EXPECT_EQ(bannerA.ListenerCount(), 0u);
    EXPECT_EQ(bannerB.ListenerCount(), 0u) << "each unit is considered once";

    // Both banners load once more. The waterfall no longer listens to either, so neither load may
    // cause a show or hide, and the journal stays empty.
    journal.clear();
    bannerB.Load();  // a refresh of the chosen banner
    bannerA.Load();
    EXPECT_TRUE(journal.empty());
}

TEST_F(BannerWaterfallTest, HideBeforeAnyLoadKeepsTheFirstBannerHiddenUntilShow)
{
    // Hide before a load is remembered: banner A still becomes the chosen one when it loads, but
    // it stays hidden until Show is called.
    waterfall.Hide();
    bannerA.Load();
    EXPECT_FALSE(bannerA.isVisible);
    EXPECT_EQ(waterfall.FirstLoadedBanner(), &bannerA);
    waterfall.Show();
    EXPECT_TRUE(bannerA.isVisible);
}

TEST_F(BannerWaterfallTest, LoadsNotifiedOnSdkThreadsAreDecidedOnTheMainThreadInOrder)
{
    // Both loads come from one thread so that their order is fixed. The queued decisions must keep
    // it, which makes A the chosen banner.
    std::thread sdkThread([&] {
        bannerA.Load();
        bannerB.Load();
    });
    sdkThread.join();
    EXPECT_EQ(waterfall.FirstLoadedBanner(), nullptr) << "nothing decided on the SDK's thread";
    Rt().Frame();
    EXPECT_EQ(waterfall.FirstLoadedBanner(), &bannerA);
    EXPECT_TRUE(bannerA.isVisible);
    EXPECT_FALSE(bannerB.isVisible);
}

TEST_F(BannerWaterfallTest, ALoadNotifiedOnAnSdkThreadAfterWhichTheWaterfallGoesReachesNothing)
{
    // Declared outside the scope so that the banner outlives the waterfall. No frame runs inside
    // the scope, so the choice is still queued when the waterfall is destroyed.
    FakeBanner late{"L", journal};
    {
        app::ads::BannerAdWaterfall shortLived;
        shortLived.AddLastToWaterfall(late);
        std::thread sdkThread([&] { late.Load(); });
        sdkThread.join();
    }
    // The choice was queued for the main thread while the waterfall lived.
    Rt().Frame();
    EXPECT_FALSE(late.isVisible);
    EXPECT_TRUE(journal.empty()) << "the queued choice must not reach the gone waterfall";
    EXPECT_EQ(late.ListenerCount(), 0u);
}

}  // namespace
