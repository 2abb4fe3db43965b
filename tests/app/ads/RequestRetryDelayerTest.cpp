// The back-off of failed ad loads, timed on the simulated clock.
#include "app/ads/RequestRetryDelayer.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using app::ads::RequestRetryDelayer;

class RequestRetryDelayerTest : public enginetest::EngineFixture {
protected:
    // How long one Wait takes, in whole seconds of the unscaled clock: the
    // task is still pending one frame before that and done at it.
    int MeasureWait(RequestRetryDelayer& delayer)
    {
        // The start is read before Wait is called, so the whole delay falls inside the measured
        // span.
        const double start = engine::Time::RealtimeSinceStartup();
        auto task = delayer.Wait();
        Rt().RunUntil([&] { return task.IsDone(); });
        const double elapsed = engine::Time::RealtimeSinceStartup() - start;
        // RunUntil stops on a frame, slightly past the delay. Adding 0.5 before the cast rounds to
        // the nearest second: 2.02 becomes 2.52 and then 2.
        return static_cast<int>(elapsed + 0.5);
    }
};

TEST_F(RequestRetryDelayerTest, WaitsDoubleUpToTheMaximumThenStay)
{
    struct Case {
        int maxRetryAttempt;
        std::vector<int> seconds;
    };
    // The delay is two to the power of the attempt, and the attempt stops growing at the maximum.
    // With 3 that gives 2, 4, 8 and then 8 again; with 0 the power stays at zero, so each wait
    // lasts 1 second.
    const Case cases[] = {
        {3, {2, 4, 8, 8, 8}},
        {6, {2, 4, 8, 16, 32, 64, 64}},
        {0, {1, 1}},
    };
    for (const Case& c : cases) {
        RequestRetryDelayer delayer(c.maxRetryAttempt);
        std::vector<int> measured;
        for (std::size_t i = 0; i < c.seconds.size(); ++i) {
            measured.push_back(MeasureWait(delayer));
        }
        EXPECT_EQ(measured, c.seconds) << "maximum " << c.maxRetryAttempt;
    }
}

TEST_F(RequestRetryDelayerTest, DefaultMaximumIsSix)
{
    EXPECT_EQ(RequestRetryDelayer().MaxRetryAttempt, 6);
}

TEST_F(RequestRetryDelayerTest, ResetBringsTheDelayBackToTwoSeconds)
{
    RequestRetryDelayer delayer(3);
    // Three waits bring the delayer to its maximum of 8 seconds, so the 2 and 4 measured after
    // Reset can't be a continuation of the old series.
    MeasureWait(delayer);
    MeasureWait(delayer);
    MeasureWait(delayer);
    delayer.Reset();
    EXPECT_EQ(MeasureWait(delayer), 2);
    EXPECT_EQ(MeasureWait(delayer), 4);
}

TEST_F(RequestRetryDelayerTest, WaitIsNotHeldUpByAStoppedGameClock)
{
    RequestRetryDelayer delayer(3);
    // The time scale is shared engine state, which is why it is set back at the end. MeasureWait
    // still works while it is 0 because it reads the unscaled clock.
    engine::Time::SetTimeScale(0.0f);
    EXPECT_EQ(MeasureWait(delayer), 2);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(RequestRetryDelayerTest, WaitIsPendingUntilItsDelayHasPassed)
{
    RequestRetryDelayer delayer(3);
    auto task = delayer.Wait();
    // The two steps bracket the first delay of 2 seconds: 1.9 falls short of it and 2.1 is past
    // it.
    Rt().RunFor(1.9);
    EXPECT_FALSE(task.IsDone());
    Rt().RunFor(0.2);
    EXPECT_TRUE(task.IsDone());
}

}  // namespace
