// Network A's banner unit against the stand-in's banner views on a stepped
// dispatcher: hidden and announced once per view, retried with the back-off,
// off for the run after no fill.
#include "app/ads/network_a/BannerAd.h"
#include "app/ads/network_a/NetworkAFixture.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

namespace {

using sdk::network_a::AdFormat;
using sdk::network_a::BannerStrip;
using sdk::network_a::ErrorCode;
using sdk::network_a::LoadFailure;

// Time moves only when a test runs the dispatcher through Rt(), so each test sets up an outcome,
// steps to a chosen moment and then checks the unit, its current view and the count of
// announcements.
class BannerAdTest : public apptest::NetworkAFixture {
protected:
    void StartBanner()
    {
        StartNetwork();
        MakeController();
        // Subscribed before Initialize so that the very first load is counted too. The address
        // check ties each announcement to the controller's own unit rather than to a copy or
        // another banner.
        controller->BannerAd->SubscribeOnLoadedEvent([this](app::ads::IBanner& banner) {
            EXPECT_EQ(&banner, controller->BannerAd.get());
            ++announced;
        });
        controller->Initialize();
    }

    app::ads::network_a::BannerAd& Banner() { return *controller->BannerAd; }
    std::shared_ptr<BannerStrip> View() { return Banner().View(); }

    // The texts matter as well as the codes, because the tests look for them in the log line the
    // unit writes.
    void QueueFailure(ErrorCode code)
    {
        network->QueueOutcome(AdFormat::Banner, LoadFailure{code == ErrorCode::NoFill ? "No fill." : "Network error.",
                                                            static_cast<std::int32_t>(code)});
    }

    int announced = 0;
};

TEST_F(BannerAdTest, AFailedLoadWaitsTwoSecondsThenANewViewLoadsHiddenAndIsAnnouncedOnce)
{
    StartBanner();
    // Queued after Initialize but before the dispatcher has run, so the first request takes this
    // failure. Nothing is queued for the second one, which loads normally.
    QueueFailure(ErrorCode::NetworkError);
    Rt().RunUntil([&] { return Requests(AdFormat::Banner) == 1; });
    // Holding a share keeps the old view alive after the unit drops it, so IsDestroyed can still
    // be asked below.
    const std::shared_ptr<BannerStrip> failed = View();
    ASSERT_NE(failed, nullptr);
    const double firstAt = engine::Time::RealtimeSinceStartup();
    Rt().RunUntil([&] { return Requests(AdFormat::Banner) == 2; });
    EXPECT_NEAR(engine::Time::RealtimeSinceStartup() - firstAt, 2.0, 0.1);
    Rt().RunFor(0.5);
    EXPECT_TRUE(failed->IsDestroyed());
    ASSERT_NE(View(), failed);
    EXPECT_TRUE(View()->HasAd());
    EXPECT_FALSE(View()->IsVisible());
    EXPECT_EQ(View()->Size().Width, 320);
    EXPECT_EQ(View()->Size().Height, 50);
    EXPECT_EQ(View()->Position(), sdk::network_a::BannerPosition::Bottom);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(InfoCount("Network A banner ad LoadAdError message is Network error."), 1u);
}

TEST_F(BannerAdTest, TheViewsOwnRefreshesNeitherHideNorAnnounceItAgain)
{
    StartBanner();
    Rt().RunFor(1.0);
    ASSERT_EQ(announced, 1);
    Banner().Show();
    Rt().RunFor(130.0);
    // At about one refresh a minute, 130 s covers the first load and refreshes near 60 s and 120
    // s, hence at least three.
    EXPECT_GE(View()->LoadCount(), 3);
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(View()->IsVisible());
    EXPECT_TRUE(network->IsBannerVisible());
}

TEST_F(BannerAdTest, NoFillSwitchesTheUnitOffAndLeavesALoadedViewAlone)
{
    StartBanner();
    Rt().RunFor(1.0);
    Banner().Show();
    const std::shared_ptr<BannerStrip> loaded = View();
    QueueFailure(ErrorCode::NoFill);
    // Long enough for several refreshes, so a count that stays at two shows that the loaded view
    // has also stopped refreshing itself.
    Rt().RunFor(200.0);
    EXPECT_EQ(Requests(AdFormat::Banner), 2u) << "the first load and the refresh that got no fill";
    EXPECT_EQ(View(), loaded);
    EXPECT_FALSE(loaded->IsDestroyed());
    EXPECT_TRUE(loaded->IsVisible());
    EXPECT_EQ(InfoCount("Network A banner ad LoadAdError message is No fill."), 1u);
    Banner().LoadAd();
    Rt().RunFor(10.0);
    EXPECT_EQ(Requests(AdFormat::Banner), 2u) << "off for the rest of the run";
}

TEST_F(BannerAdTest, ALaterFailureOfALoadedViewReloadsANewViewThatStaysHiddenUntilShown)
{
    StartBanner();
    Rt().RunFor(1.0);
    Banner().Show();
    const std::shared_ptr<BannerStrip> first = View();
    QueueFailure(ErrorCode::NetworkError);
    // About 60 s to the failing refresh, then the 2 s back-off, with the rest left for the new
    // view to load.
    Rt().RunFor(60.0 + 3.0);
    ASSERT_NE(View(), first);
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_TRUE(View()->HasAd());
    EXPECT_FALSE(View()->IsVisible());
    // Announcements go by view, so the replacement adds a second one, although a refresh of the
    // same view would add none.
    EXPECT_EQ(announced, 2);
    Banner().Show();
    EXPECT_TRUE(View()->IsVisible());
}

TEST_F(BannerAdTest, ALoadAskedWhileAViewIsLoadingReplacesItInsteadOfStallingTheUnit)
{
    StartBanner();
    Rt().RunUntil([&] { return Requests(AdFormat::Banner) == 1; });
    const std::shared_ptr<BannerStrip> loading = View();
    // The dispatcher stopped as soon as the request was made, so the answer is still outstanding
    // and LoadAd below meets a view in mid-load.
    ASSERT_FALSE(loading->HasAd());
    Banner().LoadAd();
    Rt().RunFor(1.0);
    EXPECT_TRUE(loading->IsDestroyed());
    EXPECT_EQ(Requests(AdFormat::Banner), 2u);
    ASSERT_NE(View(), nullptr);
    EXPECT_TRUE(View()->HasAd());
    // The replaced view is never announced, only its successor.
    EXPECT_EQ(announced, 1);
}

TEST_F(BannerAdTest, HideThenShowShowsTheSameView)
{
    StartBanner();
    Rt().RunFor(1.0);
    const std::shared_ptr<BannerStrip> view = View();
    Banner().Show();
    Banner().Hide();
    EXPECT_FALSE(view->IsVisible());
    Banner().Show();
    EXPECT_EQ(View(), view);
    EXPECT_TRUE(view->IsVisible());
    EXPECT_EQ(Requests(AdFormat::Banner), 1u);
}

}  // namespace
