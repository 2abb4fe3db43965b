/*
 * Checks the queue that carries actions from other threads to the main thread, where a frame
 * drains it. The first two tests use the fixture's runtime and let its frames do the draining; the
 * last one owns an executor and calls Drain itself. Together they cover order, actions posted
 * during a drain, failing actions, and waiting for a post.
 */
#include "support/EngineFixture.h"

#include "engine/async/MainThreadExecutor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

class MainThreadExecutorTest : public enginetest::EngineFixture {};

TEST_F(MainThreadExecutorTest, ActionsPostedFromOtherThreadsRunOnTheMainThreadInTheNextFrame)
{
    constexpr int kThreads = 4;
    constexpr int kActions = 250;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
    int offMainThread = 0;
    // Raised after a thread's last post, so the frame loop knows when no more actions will come.
    std::atomic<int> finishedThreads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kActions; ++i) {
                Rt().GetExecutor().Post([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) {
                        ++offMainThread;
                    }
                    seen[static_cast<std::size_t>(t)].push_back(i);
                });
            }
            finishedThreads.fetch_add(1);
        });
    }
    // Frames run while the threads post: each action runs in some frame.
    while (finishedThreads.load() < kThreads) {
        Rt().Frame();
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // A last post may land after the loop's final drain and before the loop sees the count, so one
    // more frame is needed to empty the queue.
    Rt().Frame();
    EXPECT_EQ(Rt().GetExecutor().PendingCount(), 0u);
    EXPECT_EQ(offMainThread, 0);
    for (int t = 0; t < kThreads; ++t) {
        const auto& order = seen[static_cast<std::size_t>(t)];
        ASSERT_EQ(order.size(), static_cast<std::size_t>(kActions)) << "thread " << t;
        // Each thread posts i from 0 to 249, so a sorted list means its own order was kept. No
        // order between threads is promised.
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "thread " << t << " out of order";
    }
}

TEST_F(MainThreadExecutorTest, ActionPostedWhileDrainingWaitsAndAFailureDoesNotStopTheRest)
{
    std::vector<std::string> journal;
    auto& executor = Rt().GetExecutor();
    executor.Post([&] {
        journal.push_back("first " + std::to_string(engine::Time::FrameCount()));
        // Queued during a drain, so it has to wait for the next one. Otherwise an action that
        // keeps posting itself could hold a frame forever.
        executor.Post(
            [&] { journal.push_back("posted while draining " + std::to_string(engine::Time::FrameCount())); });
    });
    executor.Post([] { throw std::runtime_error("posted failure"); });
    executor.Post([&] { journal.push_back("third " + std::to_string(engine::Time::FrameCount())); });
    EXPECT_TRUE(journal.empty());
    Rt().RunFrames(2);
    // Frame 1 runs what was queued before it, past the throwing action, and frame 2 runs the late
    // one.
    EXPECT_EQ(journal, (std::vector<std::string>{"first 1", "third 1", "posted while draining 2"}));
    EXPECT_EQ(log->Messages(engine::LogLevel::Exception),
              (std::vector<std::string>{"std::runtime_error: posted failure"}));
}

// The wait between the frames of a script that waits on another thread's
// work: it ends with the first post, and at once when one is queued or the
// queue is closed. (Its bound is long: only the post can end it in time.)
TEST_F(MainThreadExecutorTest, AWaitForAPostEndsWithThePostOrAtOnceWhenQueuedOrClosed)
{
    using std::chrono::milliseconds;
    // Separate from the runtime's executor, so no frame empties it behind the test's back.
    engine::MainThreadExecutor executor;
    EXPECT_FALSE(executor.WaitForPost(milliseconds(0)));

    executor.Post([] {});
    EXPECT_TRUE(executor.WaitForPost(milliseconds(10'000)));
    executor.Drain();
    EXPECT_EQ(executor.PendingCount(), 0u);

    int ran = 0;
    std::thread poster([&ran, posterHandle = executor.Poster()] { posterHandle.Post([&ran] { ++ran; }); });
    // True whether the post lands before the wait begins or during it, so the thread's timing does
    // not matter.
    EXPECT_TRUE(executor.WaitForPost(milliseconds(10'000)));
    poster.join();
    executor.Drain();
    EXPECT_EQ(ran, 1);

    executor.Close();
    // False means that no action is waiting. A closed queue can get none, so there is no point in
    // using up the time.
    EXPECT_FALSE(executor.WaitForPost(milliseconds(10'000)));
}

}  // namespace
