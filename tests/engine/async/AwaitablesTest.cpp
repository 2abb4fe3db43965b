/*
 * Checks on which frame, and at which point of it, coroutine waits end, and how cancellation and
 * failures reach the awaiting task. A test starts a coroutine, which runs at once up to its first
 * unfinished wait, then steps the runtime by hand and compares frame numbers, a journal or the
 * task's state. The expected numbers rest on 60 frames to a second of game time, with the first
 * frame counted as 1. Variables that a coroutine writes by reference belong to the test and have
 * to outlive the wait.
 */
#include "support/EngineFixture.h"

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/async/WhenAll.h"
#include "engine/core/GameObject.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::CancellationToken;
using engine::CancellationTokenSource;
using engine::DelayClock;
using engine::OperationCanceled;
using engine::Task;

class AwaitablesTest : public enginetest::EngineFixture {};

// Records the frame at which the wait ended, or -1 when it was cancelled.
Task<> RecordEnd(engine::detail::SchedulerAwaiter wait, std::int64_t& endFrame)
{
    // While the wait is pending `endFrame` is left alone, so callers start it at 0 to tell "still
    // waiting" from an end or a cancellation. An exception of another type is not caught here and
    // ends the task as a failure.
    try {
        co_await wait;
        endFrame = engine::Time::FrameCount();
    } catch (const OperationCanceled&) {
        endFrame = -1;
    }
}

TEST_F(AwaitablesTest, DelaysEndOnTheFirstFrameTheirTimeHasPassed)
{
    struct Case {
        int milliseconds;
        float timeScale;
        DelayClock clock;
        std::int64_t expectedFrame;
    };
    // A frame lasts about 16.67 ms: 16 ms has passed by frame 1, 17 ms only by frame 2, and 0 ms
    // still waits for a frame. At scale 0.5 a scaled second takes 120 frames, while the real clock
    // ignores the scale and takes 60, and runs even at scale 0.
    const Case cases[] = {
        {1000, 1.0f, DelayClock::Scaled, 60}, {500, 1.0f, DelayClock::Scaled, 30},
        {16, 1.0f, DelayClock::Scaled, 1},    {17, 1.0f, DelayClock::Scaled, 2},
        {0, 1.0f, DelayClock::Scaled, 1},     {1000, 0.5f, DelayClock::Scaled, 120},
        {1000, 0.5f, DelayClock::Real, 60},   {250, 0.0f, DelayClock::Real, 15},
    };
    for (const Case& c : cases) {
        // The expected frames count from a new runtime. The old one is destroyed first, because
        // assigning directly would build the new one while the old still exists.
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        engine::Time::SetTimeScale(c.timeScale);
        std::int64_t endFrame = 0;
        RecordEnd(engine::Delay(c.milliseconds, {}, c.clock), endFrame).Forget();
        Rt().RunUntil([&] { return endFrame != 0; }, 1000);
        EXPECT_EQ(endFrame, c.expectedFrame) << c.milliseconds << " ms at scale " << c.timeScale;
    }
}

TEST_F(AwaitablesTest, DelayStartedMidGameEndsExactlyOneSecondLater)
{
    // Starting late catches rounding in the accumulated time: 1234 + 60 = 1294, and a delay ending
    // one frame late would leave `endFrame` at 0.
    Rt().RunFrames(1234);
    std::int64_t endFrame = 0;
    RecordEnd(engine::Delay(1000), endFrame).Forget();
    Rt().RunFrames(60);
    EXPECT_EQ(endFrame, 1294);
}

TEST_F(AwaitablesTest, ScaledDelayIsFrozenByTimeScaleZero)
{
    engine::Time::SetTimeScale(0.0f);
    std::int64_t endFrame = 0;
    RecordEnd(engine::Delay(100), endFrame).Forget();
    // Ten seconds' worth of frames add nothing to a delay whose clock stands still.
    Rt().RunFrames(600);
    EXPECT_EQ(endFrame, 0);
    engine::Time::SetTimeScale(1.0f);
    Rt().RunFrames(6);
    // 100 ms is 6 frames, all of them after the 600 frozen ones.
    EXPECT_EQ(endFrame, 606);
}

TEST_F(AwaitablesTest, CancellationInTheMiddleOfADelayEndsWithinAFrame)
{
    CancellationTokenSource source;
    std::int64_t endFrame = 0;
    Task<> task = RecordEnd(engine::Delay(10'000, source.Token()), endFrame);
    // Unlike RecordEnd, this coroutine lets the cancellation escape, so the task itself ends as
    // cancelled. The token is a parameter and not a capture: the coroutine keeps its parameters,
    // but the lambda object is gone after this statement.
    Task<> raw = [](CancellationToken token) -> Task<> { co_await engine::Delay(10'000, token); }(source.Token());
    Rt().RunFrames(30);
    source.Cancel();
    EXPECT_FALSE(raw.IsDone());  // the wait ends at the frame's continuation step
    Rt().Frame();
    EXPECT_EQ(endFrame, -1);
    ASSERT_TRUE(raw.IsDone());
    EXPECT_TRUE(raw.IsCanceled());
    EXPECT_THROW(raw.Result(), OperationCanceled);
}

TEST_F(AwaitablesTest, EveryWaitWithAnAlreadyCancelledTokenEndsAtOnce)
{
    CancellationTokenSource source;
    source.Cancel();
    const CancellationToken token = source.Token();
    std::vector<engine::detail::SchedulerAwaiter> waits = {
        engine::NextFrame(token), engine::AfterUpdates(token), engine::Delay(10, token),
        engine::Delay(10, token, DelayClock::Real), engine::WaitUntil([] { return false; }, token)};
    // No frame runs in this loop, so each wait has to end inside the RecordEnd call itself.
    for (auto& wait : waits) {
        std::int64_t endFrame = 0;
        RecordEnd(wait, endFrame).Forget();
        EXPECT_EQ(endFrame, -1);
    }
}

// Journals the point of the frame at which each kind of wait resumes.
class Waiter : public engine::Component {
public:
    // Has to be set before the first frame, as Update and LateUpdate use it unchecked.
    std::vector<std::string>* journal = nullptr;
    bool* wasCancelled = nullptr;  // outside the component: it is gone by then
    bool isFlag = false;

protected:
    void Start() override { Run().Forget(); }
    void Update() override { journal->push_back("Update " + std::to_string(engine::Time::FrameCount())); }
    void LateUpdate() override { journal->push_back("LateUpdate " + std::to_string(engine::Time::FrameCount())); }

private:
    Task<> Run()
    {
        // Called from Start of frame 1, before that frame's Update.
        bool* cancelled = wasCancelled;
        // The handler below goes through the local copy of the pointer, because it may run when
        // the component's own fields can no longer be read.
        try {
            co_await engine::NextFrame(DestroyToken());
            Note("NextFrame");
            co_await engine::AfterUpdates(DestroyToken());
            Note("AfterUpdates");
            // The condition reads a field of the component, so the destroy token must end this
            // wait before the component is gone.
            co_await engine::WaitUntil([this] { return isFlag; }, DestroyToken());
            Note("WaitUntil");
        } catch (const OperationCanceled&) {
            if (cancelled != nullptr) {
                *cancelled = true;
            }
        }
    }
    void Note(const std::string& what) { journal->push_back(what + " " + std::to_string(engine::Time::FrameCount())); }
};

TEST_F(AwaitablesTest, WaitsResumeAtTheirPointOfTheFrame)
{
    std::vector<std::string> journal;
    engine::GameObject& object = engine::GameObject::Create("W");
    Waiter& waiter = object.AddComponent<Waiter>();
    waiter.journal = &journal;
    Rt().RunFrames(2);
    waiter.isFlag = true;  // set outside a frame: seen at the next one
    Rt().Frame();
    // In frame 2 NextFrame resumes between Update and LateUpdate, and AfterUpdates, awaited from
    // there, still resumes in the same frame after LateUpdate. WaitUntil resumes between the two
    // updates of frame 3.
    EXPECT_EQ(journal, (std::vector<std::string>{"Update 1", "LateUpdate 1", "Update 2", "NextFrame 2", "LateUpdate 2",
                                                 "AfterUpdates 2", "Update 3", "WaitUntil 3", "LateUpdate 3"}));
}

TEST_F(AwaitablesTest, WaitUntilChecksFromTheNextFrameAndPassesOnPredicateFailures)
{
    int checks = 0;
    // The counter comes in as a parameter because the lambda object does not outlive this
    // statement, while the coroutine does.
    Task<> satisfied = [](int& count) -> Task<> {
        co_await engine::WaitUntil([&count] { return ++count >= 3; });
    }(checks);
    // Awaiting does not test the condition; after this it is tested once a frame, so the third
    // frame satisfies it.
    EXPECT_EQ(checks, 0);
    Rt().RunFrames(3);
    EXPECT_EQ(checks, 3);
    EXPECT_TRUE(satisfied.IsDone());

    // Started inside a frame with a condition that already holds: still the
    // next frame.
    std::int64_t endFrame = 0;
    bool isStarted = false;
    Rt().AddSystem(engine::FramePhase::AfterInput, [&] {
        // The system runs in each later frame too, so the flag keeps it from starting a second
        // wait that would overwrite `endFrame`.
        if (!isStarted) {
            isStarted = true;
            RecordEnd(engine::WaitUntil([] { return true; }), endFrame).Forget();
        }
    });
    Rt().RunFrames(2);
    // Three frames have run before, so the wait starts in frame 4 and ends in frame 5.
    EXPECT_EQ(endFrame, 5);

    // Not derived from std::exception, so it shows that a thrown object of any type reaches the
    // task unchanged.
    struct NotAnException {};
    Task<> broken = []() -> Task<> { co_await engine::WaitUntil([]() -> bool { throw std::runtime_error("bad"); }); }();
    Task<> odd = []() -> Task<> { co_await engine::WaitUntil([]() -> bool { throw NotAnException{}; }); }();
    Rt().Frame();  // must not throw out of the frame
    ASSERT_TRUE(broken.IsDone());
    EXPECT_THROW(broken.Result(), std::runtime_error);
    ASSERT_TRUE(odd.IsDone());
    EXPECT_THROW(odd.Result(), NotAnException);
}

TEST_F(AwaitablesTest, DestroyTokenStopsTheComponentsWorkWithTheComponent)
{
    std::vector<std::string> journal;
    bool wasCancelled = false;
    engine::GameObject& object = engine::GameObject::Create("W");
    Waiter& waiter = object.AddComponent<Waiter>();
    waiter.journal = &journal;
    waiter.wasCancelled = &wasCancelled;
    Rt().RunFrames(2);
    engine::Destroy(object);
    Rt().RunFrames(3);
    // Destroy is called after frame 2, yet the component still gets both updates of frame 3 and is
    // gone from frame 4 on.
    EXPECT_EQ(journal, (std::vector<std::string>{"Update 1", "LateUpdate 1", "Update 2", "NextFrame 2", "LateUpdate 2",
                                                 "AfterUpdates 2", "Update 3", "LateUpdate 3"}));
    EXPECT_TRUE(wasCancelled);
    // A cancelled task that nobody awaits is not logged as a failure.
    EXPECT_TRUE(log->Lines().empty());
}

// With 0 frames the task is done before the call returns. A negative value makes it fail, but only
// after its frames have passed.
Task<int> ValueAfter(int frames, int value)
{
    for (int i = 0; i < frames; ++i) {
        co_await engine::NextFrame();
    }
    if (value < 0) {
        throw std::runtime_error("failed " + std::to_string(value));
    }
    co_return value;
}

TEST_F(AwaitablesTest, WhenAllWaitsForEveryTaskAndRethrowsTheFirstFailure)
{
    std::vector<Task<int>> tasks;
    tasks.push_back(ValueAfter(3, 1));
    tasks.push_back(ValueAfter(1, 2));
    tasks.push_back(ValueAfter(0, 3));
    Task<std::vector<int>> all = engine::WhenAll(std::move(tasks));
    Rt().RunFrames(2);
    EXPECT_FALSE(all.IsDone());
    Rt().Frame();
    ASSERT_TRUE(all.IsDone());
    // The tasks finish in the reverse order, yet the results keep the order of the list.
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2, 3}));

    std::vector<Task<int>> failing;
    failing.push_back(ValueAfter(2, -1));
    failing.push_back(ValueAfter(1, -2));
    failing.push_back(ValueAfter(4, 5));
    Task<std::vector<int>> failed = engine::WhenAll(std::move(failing));
    Rt().RunFrames(3);
    EXPECT_FALSE(failed.IsDone());  // waits for the last one although two failed
    Rt().Frame();
    ASSERT_TRUE(failed.IsDone());
    try {
        failed.Result();
        ADD_FAILURE() << "expected a failure";
    } catch (const std::runtime_error& error) {
        // "First" means first in the list, not in time: -2 fails in frame 1 and -1 in frame 2, and
        // -1 is the one rethrown.
        EXPECT_STREQ(error.what(), "failed -1");
    }
}

TEST_F(AwaitablesTest, WhenAllWithATokenEndsWithinAFrameOfCancellation)
{
    CancellationTokenSource source;
    std::vector<Task<int>> tasks;
    tasks.push_back(ValueAfter(100, 1));
    tasks.push_back(ValueAfter(1, 2));
    Task<std::vector<int>> all = engine::WhenAll(std::move(tasks), source.Token());
    Rt().RunFrames(5);
    source.Cancel();
    Rt().Frame();
    ASSERT_TRUE(all.IsDone());
    EXPECT_TRUE(all.IsCanceled());
    // The 100-frame task ends in frame 100, and 5 + 1 + 100 = 106 frames are run in all, so its
    // end falls within them.
    Rt().RunFrames(100);  // the abandoned task ends on its own, unobserved but not failed
    EXPECT_TRUE(log->Lines().empty());

    std::vector<Task<>> done;
    done.push_back([]() -> Task<> { co_return; }());
    // A token that is already cancelled wins even over a list whose tasks are all done.
    Task<> immediate = engine::WhenAll(std::move(done), source.Token());
    ASSERT_TRUE(immediate.IsDone());
    EXPECT_TRUE(immediate.IsCanceled());
    CancellationTokenSource fresh;
    std::vector<Task<>> quick;
    quick.push_back([]() -> Task<> { co_return; }());
    // With a live token and finished tasks there is nothing to wait for, so the result is ready
    // without a frame.
    Task<> finished = engine::WhenAll(std::move(quick), fresh.Token());
    EXPECT_TRUE(finished.IsDone());
    EXPECT_FALSE(finished.IsFaulted());
}

}  // namespace
