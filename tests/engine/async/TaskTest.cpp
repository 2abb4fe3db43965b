/*
 * Tests coroutine tasks that wait on engine frames: when they run, how results and exceptions pass
 * from an awaited task to its awaiter, and what happens when handles are dropped early. Small
 * coroutines that succeed, fail or cancel after a given number of frames serve as building blocks,
 * and the tests step the runtime frame by frame. A global count of live coroutine frames shows
 * leaks, and the log shows which failures nobody observed.
 */
#include "support/EngineFixture.h"

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::CancellationTokenSource;
using engine::LogLevel;
using engine::OperationCanceled;
using engine::Task;

// Passed by value into a coroutine, its copy lives in the coroutine frame
// and dies with it: the count says how many frames still exist.
int g_liveFrames = 0;
// Copies are counted as well as fresh objects, so the caller's temporary cancels out once the call
// expression ends. Declaring the copy constructor leaves no implicit move that could slip past the
// count.
struct FrameTracker {
    FrameTracker() { ++g_liveFrames; }
    FrameTracker(const FrameTracker&) { ++g_liveFrames; }
    FrameTracker& operator=(const FrameTracker&) = default;
    ~FrameTracker() { --g_liveFrames; }
};

class TaskTest : public enginetest::EngineFixture {
protected:
    // The count is global, so it starts again from zero for each test.
    TaskTest() { g_liveFrames = 0; }

    std::vector<std::string> UnhandledLines() const
    {
        std::vector<std::string> result;
        for (const auto& message : log->Messages(LogLevel::Exception)) {
            // Filters by wording, because other exceptions may be logged at the same level.
            if (message.find("unhandled") != std::string::npos) {
                result.push_back(message);
            }
        }
        return result;
    }
};

// The journal is held by reference and must outlive the task. With frames at 0 the loop is skipped
// and the task ends inside the call; otherwise the result is ten times the frames waited.
Task<int> CountFrames(std::vector<std::string>& journal, int frames, FrameTracker = {})
{
    journal.push_back("started");
    for (int i = 0; i < frames; ++i) {
        co_await engine::NextFrame();
        journal.push_back("frame " + std::to_string(engine::Time::FrameCount()));
    }
    co_return frames * 10;
}

// The message is taken by value so that it lives in the coroutine frame across the waits. With
// frames at 0 it throws during the call, and the exception is kept in the task rather than thrown
// at the caller.
Task<int> FailAfter(int frames, std::string message, FrameTracker = {})
{
    for (int i = 0; i < frames; ++i) {
        co_await engine::NextFrame();
    }
    throw std::runtime_error(message);
}

Task<> CancelledAfter(int frames, FrameTracker = {})
{
    for (int i = 0; i < frames; ++i) {
        co_await engine::NextFrame();
    }
    // Ending by this exception marks the task as cancelled rather than faulted.
    throw OperationCanceled();
}

TEST_F(TaskTest, RunsSynchronouslyToItsFirstSuspension)
{
    std::vector<std::string> journal;
    Task<int> task = CountFrames(journal, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"started"}));
    EXPECT_FALSE(task.IsDone());
    Rt().RunFrames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"started", "frame 1", "frame 2"}));
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), 20);

    Task<int> immediate = CountFrames(journal, 0);
    EXPECT_TRUE(immediate.IsDone());
    EXPECT_EQ(immediate.Result(), 0);
}

Task<std::string> Outer(std::vector<std::string>& journal, FrameTracker = {})
{
    // Waits one frame, then yields 10. The failure awaited next takes a second frame and is caught
    // here.
    const int value = co_await CountFrames(journal, 1);
    try {
        co_await FailAfter(1, "inner failed");
    } catch (const std::runtime_error& error) {
        journal.push_back(std::string("caught ") + error.what());
    }
    // Already failed when awaited, so it throws without waiting for a frame. Nothing catches it,
    // so it becomes this task's own failure and the return below is not reached.
    co_await FailAfter(0, "second failure");
    co_return "not reached " + std::to_string(value);
}

TEST_F(TaskTest, ValuesAndFailuresTravelThroughAwaits)
{
    std::vector<std::string> journal;
    Task<std::string> task = Outer(journal);
    Rt().RunFrames(2);
    ASSERT_TRUE(task.IsDone());
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_FALSE(task.IsCanceled());
    EXPECT_EQ(journal, (std::vector<std::string>{"started", "frame 1", "caught inner failed"}));
    EXPECT_THROW(
        {
            try {
                task.Result();
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "second failure");
                throw;
            }
        },
        std::runtime_error);
    // Letting go of a failed task is the point where an unobserved failure would be logged; the
    // call to Result above has already observed it.
    task = {};
    EXPECT_TRUE(UnhandledLines().empty());  // it was observed
    EXPECT_EQ(g_liveFrames, 0);
}

// Ways a task can end unobserved, and how many "unhandled" lines each must
// log: exactly one for a failure, none for a cancellation.
TEST_F(TaskTest, UnobservedFailureIsLoggedOnceAndCancellationNotAtAll)
{
    struct Case {
        const char* name;
        std::function<void()> start;
        std::size_t expectedLines;
    };
    const std::vector<Case> cases = {
        {"forgotten while running", [] { FailAfter(2, "late").Forget(); }, 1},
        {"forgotten after failing", [] { FailAfter(0, "early").Forget(); }, 1},
        {"dropped while running", [] { (void)FailAfter(1, "dropped"); }, 1},
        {"forgotten then cancelled", [] { CancelledAfter(1).Forget(); }, 0},
        {"cancelled before forgotten", [] { CancelledAfter(0).Forget(); }, 0},
    };
    for (const Case& c : cases) {
        log->Clear();
        c.start();
        // Three frames outlast the slowest case, which fails after two.
        Rt().RunFrames(3);
        EXPECT_EQ(UnhandledLines().size(), c.expectedLines) << c.name;
        EXPECT_EQ(g_liveFrames, 0) << c.name;
    }
    log->Clear();
    FailAfter(1, "boom").Forget();
    Rt().RunFrames(2);
    ASSERT_EQ(UnhandledLines().size(), 1u);
    EXPECT_NE(UnhandledLines()[0].find("std::runtime_error"), std::string::npos);
    EXPECT_NE(UnhandledLines()[0].find("boom"), std::string::npos);
}

// Takes the inner task by value, so its handle lives in this coroutine's frame and is released
// with it. The await binds tighter than the plus, so 1 is added to the awaited result.
Task<int> AwaitsAndAdds(Task<int> inner, FrameTracker = {})
{
    co_return co_await inner + 1;
}

TEST_F(TaskTest, ForgottenChainsFreeEveryFrameWhenTheyEnd)
{
    std::vector<std::string> journal;
    AwaitsAndAdds(CountFrames(journal, 3)).Forget();
    // One frame for the awaiter and one for the awaited task, with no handle left in the test to
    // free either.
    EXPECT_EQ(g_liveFrames, 2);
    Rt().RunFrames(3);
    EXPECT_EQ(g_liveFrames, 0);

    // The awaited task's own handle is dropped while the awaiter waits on.
    Task<int> outer = AwaitsAndAdds(CountFrames(journal, 1));
    Rt().Frame();
    ASSERT_TRUE(outer.IsDone());
    // One frame waited gives 10, and the awaiter adds 1.
    EXPECT_EQ(outer.Result(), 11);
    outer = {};
    EXPECT_EQ(g_liveFrames, 0);
}

TEST_F(TaskTest, AwaiterOfATaskItDoesNotOwnIsResumedWhenTheOwnerLetsGo)
{
    std::vector<std::string> journal;
    auto owner = std::make_unique<Task<int>>(CountFrames(journal, 2));
    // The lambda captures nothing, since captures would die with the lambda at the end of this
    // statement while its coroutine goes on. The Task it refers to is destroyed by owner.reset()
    // below, so resuming must not need that object.
    Task<int> awaiter = [](Task<int>& task, FrameTracker) -> Task<int> { co_return co_await task + 1; }(*owner, {});
    Rt().Frame();
    // Dropped halfway, with one of its two frames done. The task must still finish, giving 2 * 10
    // + 1 = 21.
    owner.reset();
    Rt().Frame();
    ASSERT_TRUE(awaiter.IsDone());
    EXPECT_EQ(awaiter.Result(), 21);
    awaiter = {};
    EXPECT_EQ(g_liveFrames, 0);

    auto failingOwner = std::make_unique<Task<int>>(FailAfter(1, "owner gone"));
    Task<int> failingAwaiter = [](Task<int>& task) -> Task<int> { co_return co_await task; }(*failingOwner);
    // The owner leaves before the failure happens. The awaiter receives the exception, which
    // counts as observing it, so no "unhandled" line may appear.
    failingOwner.reset();
    Rt().Frame();
    ASSERT_TRUE(failingAwaiter.IsDone());
    EXPECT_THROW(failingAwaiter.Result(), std::runtime_error);
    failingAwaiter = {};
    EXPECT_EQ(g_liveFrames, 0);
    EXPECT_TRUE(UnhandledLines().empty());
}

Task<> WaitsLong(FrameTracker = {})
{
    co_await engine::Delay(60'000);
}

Task<> WaitsForever(std::vector<std::string>& journal, FrameTracker = {})
{
    try {
        // The condition never holds, so nothing but a cancellation can end this wait.
        co_await engine::WaitUntil([] { return false; });
    } catch (const OperationCanceled&) {
        journal.push_back("unwound");
        // Thrown on, because swallowing it would let the task end as a success instead of
        // cancelled.
        throw;
    }
}

TEST_F(TaskTest, RuntimeShutdownUnwindsPendingWaitsAsCancelled)
{
    std::vector<std::string> journal;
    WaitsLong().Forget();
    AwaitsAndAdds([]() -> Task<int> {
        co_await engine::AfterUpdates();
        co_await engine::DelaySeconds(100.0);
        co_return 1;
    }())
        .Forget();
    Task<> held = WaitsForever(journal);
    Rt().RunFrames(2);
    // The trackers of WaitsLong, AwaitsAndAdds and WaitsForever. The lambda coroutine carries none
    // and is not counted.
    EXPECT_EQ(g_liveFrames, 3);
    // Pending waits must be resumed with OperationCanceled before this returns, since the journal
    // is read right after it. The held task outlives the runtime and can still be asked for its
    // state.
    runtime.reset();
    EXPECT_EQ(journal, (std::vector<std::string>{"unwound"}));
    EXPECT_TRUE(held.IsCanceled());
    held = {};
    EXPECT_EQ(g_liveFrames, 0);
    EXPECT_TRUE(log->Messages(LogLevel::Exception).empty());
}

}  // namespace
