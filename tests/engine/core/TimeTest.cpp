/*
 * Checks the engine's clock at two levels: TimeState stepped by hand, and the static Time facade
 * read through a running Runtime. A simulated clock moves by its step on each Advance, so its
 * results can be compared with exact numbers. A real clock can only be held to bounds.
 */
#include "support/EngineFixture.h"

#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"

#include <cstdint>

namespace {

using engine::ClockMode;
using engine::TimeState;

TEST(TimeStateTest, SimulatedClockReadsFrameCountTimesStep)
{
    struct Case {
        double step;
        std::int64_t frames;
    };
    const Case cases[] = {{1.0 / 60.0, 1}, {1.0 / 60.0, 60}, {1.0 / 60.0, 36000}, {1.0 / 30.0, 90}, {0.1, 1000}};
    for (const Case& c : cases) {
        TimeState time(ClockMode::Simulated, c.step);
        for (std::int64_t i = 0; i < c.frames; ++i) {
            time.Advance();
        }
        const double expected = static_cast<double>(c.frames) * c.step;
        // The comparison is exact on purpose. Adding 0.1 a thousand times in doubles does not give
        // exactly 100, so the clock has to multiply the frame count by the step instead of
        // summing.
        EXPECT_EQ(time.RealtimeSinceStartup(), expected) << "step " << c.step << ", frames " << c.frames;
        EXPECT_EQ(time.GameTime(), expected) << "step " << c.step << ", frames " << c.frames;
        EXPECT_EQ(time.FrameCount(), c.frames);
    }
}

TEST(TimeStateTest, TimeScaleScalesTheGameClockOnly)
{
    TimeState time(ClockMode::Simulated, 0.1);
    time.Advance();
    time.SetTimeScale(0.5f);
    time.Advance();
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), 0.1f);
    time.SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) {
        time.Advance();
    }
    EXPECT_EQ(time.DeltaTime(), 0.0f);
    // One full frame and one at half speed give 0.1 + 0.05 = 0.15, and the ten frozen frames add
    // nothing. Real time counts all 12 frames, hence 1.2.
    EXPECT_DOUBLE_EQ(time.GameTime(), 0.15);
    EXPECT_DOUBLE_EQ(time.RealtimeSinceStartup(), 1.2);
    time.SetTimeScale(-1.0f);  // negative scales clamp to a frozen clock
    time.Advance();
    EXPECT_DOUBLE_EQ(time.GameTime(), 0.15);
    time.SetTimeScale(1.0f);
    time.SetStep(0.25);
    time.Advance();
    // Game time gains just the new step, 0.15 + 0.25 = 0.4. Real time also counted the frame with
    // the negative scale: 1.2 + 0.1 + 0.25 = 1.55.
    EXPECT_DOUBLE_EQ(time.GameTime(), 0.4);
    EXPECT_DOUBLE_EQ(time.RealtimeSinceStartup(), 1.55);
}

TEST(TimeStateTest, RealClockMovesForwardInCappedSteps)
{
    TimeState time(ClockMode::Real);
    double last = 0.0;
    for (int i = 0; i < 100; ++i) {
        time.Advance();
        // Two quick calls may read the same instant, so a zero step is allowed.
        EXPECT_GE(time.UnscaledDeltaTime(), 0.0f);
        EXPECT_LE(time.UnscaledDeltaTime(), 0.25f);
        EXPECT_GE(time.RealtimeSinceStartup(), last);
        last = time.RealtimeSinceStartup();
    }
}

class TimeTest : public enginetest::EngineFixture {};

TEST_F(TimeTest, TenSimulatedSecondsAreSixHundredFrames)
{
    Rt().RunFor(10.0);
    EXPECT_EQ(engine::Time::FrameCount(), 600);
    EXPECT_EQ(engine::Time::RealtimeSinceStartup(), 600 * (1.0 / 60.0));
    EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 1.0f / 60.0f);
}

// The facade reads the clock of the latest runtime still alive.
TEST_F(TimeTest, ModeIsThatOfTheLatestLiveRuntime)
{
    EXPECT_EQ(engine::Time::Mode(), ClockMode::Simulated);
    {
        // This second runtime lives beside the fixture's own until the block ends, after which the
        // facade must fall back to the simulated one.
        engine::Runtime real(engine::RuntimeOptions{ClockMode::Real});
        EXPECT_EQ(engine::Time::Mode(), ClockMode::Real);
    }
    EXPECT_EQ(engine::Time::Mode(), ClockMode::Simulated);
}

}  // namespace
