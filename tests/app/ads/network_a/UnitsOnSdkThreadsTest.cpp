// Network A's units with the stand-in's real threads and a flaky network,
// for thousands of loads and shows: every show reports exactly once, on the
// main thread. Run under the thread sanitizer, this is the test of the
// hand-over between the SDK's threads and the main thread.
#include "app/ads/network_a/AppOpenAdController.h"
#include "app/ads/network_a/BannerAd.h"
#include "app/ads/network_a/InterAd.h"
#include "app/ads/network_a/NetworkAFixture.h"
#include "app/ads/network_a/RewardAd.h"
#include "engine/core/MainThread.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using app::ads::AdsResult;
using app::ads::IAds;
using sdk::network_a::AdFormat;

class UnitsOnSdkThreadsTest : public apptest::NetworkAFixture {
protected:
    // Quarter-second frames: the back-off waits take a few frames instead of
    // hundreds, so the sanitizer's run stays short.
    UnitsOnSdkThreadsTest()
    {
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{engine::ClockMode::Simulated, 0.25});
    }
};

TEST_F(UnitsOnSdkThreadsTest, EveryShowReportsExactlyOnceUnderAFlakyNetwork)
{
    sdk::network_a::SimulationProfile profile;
    profile.seed = 4;
    profile.initSeconds = 0.1;
    profile.loadMinSeconds = 0.0;
    profile.loadMaxSeconds = 0.05;
    profile.fillWeight = 3.0;
    profile.networkErrorWeight = 1.0;
    profile.internalErrorWeight = 1.0;
    profile.invalidRequestWeight = 0.5;
    profile.showFailureChance = 0.2;
    profile.closeAfterSeconds = 0.0;
    profile.rewardAfterSeconds = 0.0;
    profile.bannerRefreshSeconds = 1.0;
    sdk::network_a::AdNetworkConfig config;
    config.profile = profile;
    config.dataFolder = temporary.Path();
    network = sdk::network_a::AdNetwork::Start(std::move(config));
    MakeController();
    int bannerLoads = 0;
    controller->BannerAd->SubscribeOnLoadedEvent([&](app::ads::IBanner& banner) {
        EXPECT_TRUE(engine::MainThread::IsMainThread());
        ++bannerLoads;
        banner.Show();
    });
    controller->Initialize();

    std::vector<IAds*> units{controller->AppOpenAd.get(), controller->InterAd.get(), controller->RewardAd.get()};
    std::vector<int> reports;  // per show
    bool isAllOnMain = true;
    std::vector<bool> isWaiting(units.size(), false);
    std::size_t next = 0;
    auto totalLoads = [&] {
        return Requests(AdFormat::AppOpen) + Requests(AdFormat::Interstitial) + Requests(AdFormat::Rewarded);
    };
    auto pending = [&] {
        std::size_t count = 0;
        for (int r : reports) {
            count += r == 0 ? 1 : 0;
        }
        return count;
    };
    const bool isDone = Rt().RunUntil(
        [&] {
            if (network->ShowingFormat()) {
                std::string reason;
                network->CloseShowingAd(reason);
                return false;
            }
            if (totalLoads() >= 1500 && pending() == 0) {
                return true;
            }
            // In turn, whether loaded or not (an empty unit answers
            // NotReady), but never again before the unit has answered: a
            // second show would take the first one's callback.
            const std::size_t index = next++ % units.size();
            if (isWaiting[index]) {
                return false;
            }
            const std::size_t show = reports.size();
            reports.push_back(0);
            isWaiting[index] = true;
            units[index]->ShowAd([&, show, index](AdsResult) {
                ++reports[show];
                isWaiting[index] = false;
                isAllOnMain = isAllOnMain && engine::MainThread::IsMainThread();
            });
            return false;
        },
        2'000'000);
    ASSERT_TRUE(isDone) << totalLoads() << " loads, " << pending() << " shows without a result";
    sdk::network_a::AdNetwork::Stop();
    for (std::size_t i = 0; i < reports.size(); ++i) {
        ASSERT_EQ(reports[i], 1) << "show " << i;
    }
    EXPECT_TRUE(isAllOnMain);
    EXPECT_GT(bannerLoads, 1) << "the banner retried and loaded again";
}

}  // namespace
