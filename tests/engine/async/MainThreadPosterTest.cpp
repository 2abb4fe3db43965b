/*
 * Tests the handle through which threads post to an executor that they do not own and that may go
 * away first. A post reports by its return value whether it was accepted, and the tests follow
 * that value before, during and after the executor's destruction.
 */
#include "support/EngineFixture.h"

#include "engine/async/MainThreadExecutor.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

class MainThreadPosterTest : public enginetest::EngineFixture {};

TEST_F(MainThreadPosterTest, PostsThroughAHandleRunOnTheMainThreadInTheNextFrame)
{
    const engine::MainThreadPoster handle = Rt().GetExecutor().Poster();
    int runs = 0;
    std::thread poster([&] { EXPECT_TRUE(handle.Post([&] { ++runs; })); });
    poster.join();
    // The thread has been joined, so the action is certainly queued; it still must not run until a
    // frame drains it.
    EXPECT_EQ(runs, 0);
    Rt().Frame();
    EXPECT_EQ(runs, 1);
}

TEST(MainThreadPoster, PostingAfterTheExecutorIsGoneDropsTheActionAndSaysSo)
{
    // A handle made on its own belongs to no executor and refuses posts.
    engine::MainThreadPoster handle;
    EXPECT_FALSE(handle.Post([] {}));
    auto dropped = std::make_shared<int>(0);
    {
        engine::MainThreadExecutor executor;
        handle = executor.Poster();
        EXPECT_FALSE(handle.IsClosed());
    }
    EXPECT_TRUE(handle.IsClosed());
    EXPECT_FALSE(handle.Post([dropped] { ++*dropped; }));
    // A count of 1 leaves just the test's own pointer, so neither the handle nor a queue still
    // holds the lambda.
    EXPECT_EQ(dropped.use_count(), 1) << "the dropped action is released at once";
}

TEST(MainThreadPoster, ThreadsMayPostWhileTheExecutorIsDestroyed)
{
    auto executor = std::make_unique<engine::MainThreadExecutor>();
    // Taken before the threads start. They touch this handle and never the unique_ptr, which
    // reset() changes under them.
    const engine::MainThreadPoster handle = executor->Poster();
    std::atomic<bool> isStopping{false};
    std::atomic<int> refused{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&] {
            while (!isStopping.load()) {
                if (!handle.Post([] {})) {
                    // Summed over all four threads, so the wait below may be met by a single busy
                    // one.
                    refused.fetch_add(1);
                }
            }
        });
    }
    executor.reset();
    // Every post after the reset is refused; the threads see it.
    while (refused.load() < 4) {
        std::this_thread::yield();
    }
    isStopping.store(true);
    for (auto& poster : posters) {
        poster.join();
    }
    EXPECT_TRUE(handle.IsClosed());
}

}  // namespace
