// Many requests of random formats, with random outcomes reported on a real
// SDK thread and focus changes in between, through the ads controller.
// Bounded by the number of requests, not by time.
#include "app/ads/AdsController.h"
#include "engine/async/MainThreadExecutor.h"
#include "engine/async/SerialWorker.h"
#include "engine/core/MainThread.h"
#include "support/AppFixture.h"

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

using app::ads::AdsResult;
using app::ads::AdsResultAction;

// The units' SDK thread: runs what they hand it, in order, as an ad
// network's callback thread would. Its WaitUntilIdle lets the thread catch up
// with what was posted so far; without it the main loop would outrun the
// thread and hardly any ad would be shown.
using SdkThread = engine::SerialWorker;

// A unit whose loads and results happen on the SDK thread. It counts the
// full-screen ads on screen across all units.
class ThreadedAd final : public app::ads::IAds {
public:
    ThreadedAd(SdkThread& sdk, std::atomic<int>& onScreen, std::atomic<int>& overlaps, std::uint32_t seed)
        : _sdk(sdk), _onScreen(onScreen), _overlaps(overlaps), _random(seed), _sdkRandom(seed + 100)
    {
    }

    void ShowAd(AdsResultAction resultAction) override
    {
        if (!_isLoaded.exchange(false)) {
            if (resultAction) {
                resultAction(AdsResult::NotReady);
            }
            LoadAd();
            return;
        }
        if (_onScreen.fetch_add(1) != 0) {
            _overlaps.fetch_add(1);
        }
        ++ShownCount;
        const auto result = static_cast<AdsResult>(std::uniform_int_distribution<int>(0, 2)(_random));
        _sdk.Post([this, result, action = std::move(resultAction)] {
            _onScreen.fetch_sub(1);
            if (action) {
                action(result);
            }
        });
        LoadAd();
    }
    bool IsLoaded() const override { return _isLoaded; }
    // Main thread.
    int ShownCount = 0;
    // The network answers on its thread; a unit that got nothing tries
    // again, as the real units do after their back-off.
    void LoadAd() override { _isLoading = true; }
    // Main thread, once a frame: a loading unit asks the network once.
    void Tick()
    {
        if (_isLoading.exchange(false)) {
            _sdk.Post([this] { Fill(); });
        }
    }

private:
    // SDK thread.
    void Fill()
    {
        if (std::bernoulli_distribution(0.5)(_sdkRandom)) {
            _isLoaded = true;
        } else {
            _isLoading = true;
        }
    }

    SdkThread& _sdk;
    std::atomic<int>& _onScreen;
    std::atomic<int>& _overlaps;
    std::mt19937 _random;     // main thread
    std::mt19937 _sdkRandom;  // SDK thread
    std::atomic<bool> _isLoaded{false};
    std::atomic<bool> _isLoading{false};
};

// Lives as long as the callback that captures it; counts how many are left.
struct Keepalive {
    explicit Keepalive(std::atomic<int>& live) : count(live) { ++count; }
    ~Keepalive() { --count; }
    std::atomic<int>& count;
};

class AdsSoakTest : public apptest::AppFixture {};

TEST_F(AdsSoakTest, TenThousandRequestsNeverOverlapAndEveryCallerHearsExactlyOnce)
{
    constexpr int kRequests = 10000;
    auto& controller = engine::GameObject::Create("Ads").AddComponent<app::ads::AdsController>();
    Rt().Frame();
    std::atomic<int> onScreen{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> live{0};
    std::vector<int> heard(kRequests, 0);
    int offMainThread = 0;
    std::size_t largestQueue = 0;
    {
        SdkThread sdk;
        ThreadedAd appOpen(sdk, onScreen, overlaps, 1);
        ThreadedAd interA(sdk, onScreen, overlaps, 2);
        ThreadedAd interB(sdk, onScreen, overlaps, 3);
        ThreadedAd rewardA(sdk, onScreen, overlaps, 4);
        ThreadedAd rewardB(sdk, onScreen, overlaps, 5);
        controller.AppOpenWaterfall().AddLastToWaterfall(appOpen);
        controller.InterWaterfall().AddLastToWaterfall(interA);
        controller.InterWaterfall().AddLastToWaterfall(interB);
        controller.RewardWaterfall().AddLastToWaterfall(rewardA);
        controller.RewardWaterfall().AddLastToWaterfall(rewardB);
        const std::vector<ThreadedAd*> units{&appOpen, &interA, &interB, &rewardA, &rewardB};
        for (ThreadedAd* unit : units) {
            unit->LoadAd();
        }

        std::mt19937 random(42);
        for (int request = 0; request < kRequests; ++request) {
            auto keep = std::make_shared<Keepalive>(live);
            AdsResultAction action = [&, request, keep](AdsResult) {
                offMainThread += engine::MainThread::IsMainThread() ? 0 : 1;
                ++heard[static_cast<std::size_t>(request)];
            };
            switch (std::uniform_int_distribution<int>(0, 2)(random)) {
            case 0:
                controller.ShowAppOpenAd(std::move(action));
                break;
            case 1:
                controller.ShowInterAd(std::move(action));
                break;
            default:
                controller.ShowRewardAd(std::move(action));
                break;
            }
            keep.reset();
            if (std::bernoulli_distribution(0.05)(random)) {
                Rt().QueueFocusChange(std::bernoulli_distribution(0.5)(random));
            }
            if (std::bernoulli_distribution(0.3)(random)) {
                if (std::bernoulli_distribution(0.5)(random)) {
                    sdk.WaitUntilIdle();
                }
                largestQueue = std::max(largestQueue, Rt().GetExecutor().PendingCount());
                for (ThreadedAd* unit : units) {
                    unit->Tick();
                }
                Rt().Frame();
            }
        }
        // Every answer still on its way arrives.
        ASSERT_TRUE(Rt().RunUntil([&] { return sdk.IsIdle() && !controller.IsAdShowing(); }, 100000));
        Rt().RunFrames(2);
        for (ThreadedAd* unit : units) {
            EXPECT_GT(unit->ShownCount, 50) << "every unit shows ads in the run";
        }
    }

    EXPECT_EQ(overlaps.load(), 0) << "two full-screen ads were on screen at once";
    EXPECT_EQ(offMainThread, 0);
    int missing = 0;
    int repeated = 0;
    for (int count : heard) {
        missing += count == 0 ? 1 : 0;
        repeated += count > 1 ? 1 : 0;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(repeated, 0);
    EXPECT_EQ(live.load(), 0) << "callbacks kept after they were answered";
    EXPECT_LT(largestQueue, 64u) << "the hand-over queue grows with the run";
}

}  // namespace
