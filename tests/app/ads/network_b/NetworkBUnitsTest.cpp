/*
 * Drives the interstitial, rewarded and banner units of one controller against a simulated
 * service, and checks what callers hear, when they hear it and how many load requests reach the
 * service. StartController starts the service, builds the controller on it and advances once, so
 * under an instant profile a test begins with the first loads answered. Show then gathers results
 * in one vector while Advance moves the service along. The full-screen tests run once per
 * UnitCase, and the banner and initialization tests run once.
 */
#include "app/ads/network_b/VideoAdsController.h"
#include "tests/sdk/network_b/NetworkBFixture.h"

#include <functional>
#include <optional>
#include <vector>

namespace {

using app::ads::AdsResult;
using app::ads::IAds;
using app::ads::VideoAdsParameters;
using app::ads::network_b::VideoAdsController;
using sdk::network_b::NetworkBProfile;

class NetworkBUnitsTest : public sdktest::NetworkBFixture {
protected:
    // Failure rates and skip times come from the profile handed over here, so a test sets them
    // before the call. The game id likewise has to be in the parameters before loading starts.
    void StartController(NetworkBProfile profile = sdktest::InstantProfile(), std::string gameId = "1234567")
    {
        Start(std::move(profile));
        auto parameters = std::make_shared<VideoAdsParameters>();
        parameters->SetGameId(std::move(gameId));
        controller = std::make_unique<VideoAdsController>(parameters, true);
        controller->StartLoadingAds();
        Advance();
    }
    // The results vector is declared after the controller and would be destroyed before it.
    // Resetting here lets the controller go while the members its callbacks write to still exist.
    ~NetworkBUnitsTest() override { controller.reset(); }

    // Shows through the unit and records every result it reports.
    void Show(IAds& unit)
    {
        unit.ShowAd([this](AdsResult result) {
            results.push_back(result);
            // Read inside the callback, because the tests need the scale at the instant of the
            // result and not a frame later.
            timeScaleAtResult = engine::Time::TimeScale();
        });
    }

    bool HasLog(const std::string& text) const
    {
        for (const auto& line : log->Lines()) {
            if (line.message == text) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<VideoAdsController> controller;
    std::vector<AdsResult> results;
    // Neither 0 nor 1, so a check for 1.0 fails when no result has come at all.
    float timeScaleAtResult = -1.0f;
};

// The two units differ in their rules: the interstitial stops game time and reports Error when it
// cannot show, while the rewarded unit leaves time running and reports NotReady. The unit is
// reached through a function because no controller exists yet when the cases are made.
struct UnitCase {
    std::string name;
    std::function<IAds&(VideoAdsController&)> unit;
    bool isPausingGame;
    AdsResult showFailure;
    std::string showFailureLog;
};

class NetworkBFullScreenTest : public NetworkBUnitsTest, public testing::WithParamInterface<UnitCase> {};

TEST_P(NetworkBFullScreenTest, ASkippedOrWatchedAdReportsWatchedAndLoadsTheNextOne)
{
    NetworkBProfile profile = sdktest::InstantProfile();
    profile.placements["Rewarded_Android"].skipAfter = 1.0;  // so both can be skipped
    StartController(profile);
    IAds& unit = GetParam().unit(*controller);
    ASSERT_TRUE(unit.IsLoaded());
    const int loadsBefore = service->LoadRequestCount();

    Show(unit);
    Advance();
    ASSERT_TRUE(service->IsShowingAd());
    EXPECT_EQ(engine::Time::TimeScale(), GetParam().isPausingGame ? 0.0f : 1.0f);
    // The rewarded placement can be skipped from 1.0 second on, so 2.1 seconds is past that point.
    Advance(2.1);
    service->SkipAd();
    Advance();
    EXPECT_EQ(results, (std::vector<AdsResult>{AdsResult::Watched}));
    EXPECT_EQ(timeScaleAtResult, 1.0f) << "the game runs again before the caller hears";
    EXPECT_EQ(service->LoadRequestCount(), loadsBefore + 1);
    EXPECT_TRUE(unit.IsLoaded());

    Show(unit);
    // This ad is left to run and then closed instead of skipped. The vector still holds the first
    // result, hence two entries below.
    Advance(10.0);
    service->CloseAd();
    Advance();
    EXPECT_EQ(results, (std::vector<AdsResult>{AdsResult::Watched, AdsResult::Watched}));
}

TEST_P(NetworkBFullScreenTest, AFailureToShowIsLoggedAndReportedAsTheUnitSays)
{
    NetworkBProfile profile = sdktest::InstantProfile();
    profile.showFailure = 1.0;
    StartController(profile);
    IAds& unit = GetParam().unit(*controller);
    Show(unit);
    Advance();
    EXPECT_EQ(results, (std::vector<AdsResult>{GetParam().showFailure}));
    EXPECT_EQ(timeScaleAtResult, 1.0f);
    EXPECT_TRUE(HasLog(GetParam().showFailureLog));
    EXPECT_TRUE(unit.IsLoaded()) << "a new load follows";
}

TEST_P(NetworkBFullScreenTest, ShowingAnUnloadedUnitReportsNotReadyAtOnceAndThenLoads)
{
    NetworkBProfile profile = sdktest::InstantProfile();
    profile.noFill = 1.0;
    StartController(profile);
    IAds& unit = GetParam().unit(*controller);
    ASSERT_FALSE(unit.IsLoaded());
    const int loadsBefore = service->LoadRequestCount();
    Show(unit);
    EXPECT_EQ(results, (std::vector<AdsResult>{AdsResult::NotReady})) << "before ShowAd returns";
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // The refused show itself asks for one more load, which is counted although noFill leaves the
    // unit empty again.
    EXPECT_EQ(service->LoadRequestCount(), loadsBefore + 1);
}

TEST_P(NetworkBFullScreenTest, ARequestWhileOneIsPendingIsAnsweredNotReadyAndTheFirstStillHearsOnce)
{
    StartController();
    IAds& unit = GetParam().unit(*controller);
    Show(unit);
    Advance();
    std::optional<AdsResult> second;
    // The second caller has its own callback and must be answered at once. Were it to take the
    // place of the first, the results vector would still be empty after the ad closes.
    unit.ShowAd([&](AdsResult result) { second = result; });
    EXPECT_EQ(second, AdsResult::NotReady);
    Advance(10.0);
    service->CloseAd();
    Advance();
    EXPECT_EQ(results, (std::vector<AdsResult>{AdsResult::Watched}));
}

INSTANTIATE_TEST_SUITE_P(
    Units, NetworkBFullScreenTest,
    testing::Values(UnitCase{"Interstitial", [](VideoAdsController& c) -> IAds& { return c.InterAd(); }, true,
                             AdsResult::Error,
                             "VideoAds inter ad failed to show PlaybackFailed the video could not be played"},
                    UnitCase{"Rewarded", [](VideoAdsController& c) -> IAds& { return c.RewardAd(); }, false,
                             AdsResult::NotReady,
                             "VideoAds reward ad failed to show PlaybackFailed the video could not be played"}),
    [](const testing::TestParamInfo<UnitCase>& testCase) { return testCase.param.name; });

TEST_F(NetworkBUnitsTest, TheBannerHidesAndAnnouncesItselfOnceWhateverTheServiceReloads)
{
    NetworkBProfile profile = sdktest::InstantProfile();
    profile.bannerRefresh = 5.0;
    // Built by hand and not through StartController, because the subscription has to stand before
    // StartLoadingAds; otherwise the only announcement would pass unheard.
    Start(profile);
    auto parameters = std::make_shared<VideoAdsParameters>();
    parameters->SetGameId("1234567");
    controller = std::make_unique<VideoAdsController>(parameters, false);
    int announced = 0;
    controller->BannerAd().SubscribeOnLoadedEvent([&](app::ads::IBanner& banner) {
        ++announced;
        EXPECT_EQ(&banner, &controller->BannerAd());
        EXPECT_FALSE(service->IsBannerVisible()) << "hidden before it is announced";
        banner.Show();  // the waterfall's choice
    });
    controller->StartLoadingAds();
    Advance();
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(service->IsBannerVisible());
    Advance(11.0);  // two refreshes
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(service->IsBannerVisible()) << "a later load does not hide it";
    controller->BannerAd().Hide();
    EXPECT_FALSE(service->IsBannerVisible());
    EXPECT_TRUE(service->IsBannerLoaded()) << "hidden, not destroyed";
}

TEST_F(NetworkBUnitsTest, AFailedBannerLoadIsLoggedAndNotRetried)
{
    NetworkBProfile profile = sdktest::InstantProfile();
    profile.noFill = 1.0;
    StartController(profile);
    // Half a minute leaves room for a retry to show itself, and the request count must still be 1.
    Advance(30.0);
    EXPECT_TRUE(HasLog("VideoAds banner ad failed to load: no ad is available for this placement"));
    EXPECT_EQ(service->BannerLoadRequestCount(), 1);
}

TEST_F(NetworkBUnitsTest, AFailedInitializationIsLoggedAndNoLoadEverReachesTheService)
{
    NetworkBProfile profile = sdktest::InstantProfile();
    profile.isOffline = true;
    StartController(profile);
    EXPECT_TRUE(HasLog("Video Ads Initialization Failed: Offline - the network cannot be reached"));
    // Requests made after the failure have to end inside the controller: both service counters
    // stay at 0, yet the show still gets its NotReady, so no caller is left waiting.
    controller->InterAd().LoadAd();
    controller->BannerAd().LoadAd();
    Show(controller->RewardAd());
    Advance(5.0);
    EXPECT_EQ(service->LoadRequestCount(), 0);
    EXPECT_EQ(service->BannerLoadRequestCount(), 0);
    EXPECT_FALSE(controller->InterAd().IsLoaded());
    EXPECT_FALSE(controller->RewardAd().IsLoaded());
    EXPECT_EQ(results, (std::vector<AdsResult>{AdsResult::NotReady}));
}

TEST_F(NetworkBUnitsTest, AnEmptyGameIdFailsInitializationAndIsLogged)
{
    StartController(sdktest::InstantProfile(), "");
    EXPECT_TRUE(HasLog("Video Ads Initialization Failed: InvalidArgument - the game id is empty"));
    EXPECT_FALSE(service->IsInitialized());
}

}  // namespace
