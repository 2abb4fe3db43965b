/*
 * Tests a worker that runs posted jobs one after another on its own thread and finishes what is
 * queued before it is destroyed. The inner blocks matter: leaving one destroys the worker, and the
 * checks that follow rely on its jobs having ended. Harder cases are jobs that post while being
 * destroyed, that throw, or that wait for their own worker.
 */
#include "engine/async/SerialWorker.h"
#include "engine/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Posts to its worker when it goes away, as a job's captured state may.
struct PostsOnDestruction {
    // Null once moved from, so a state that changes hands still posts a single time.
    engine::SerialWorker* worker;
    std::atomic<int>* ran;
    ~PostsOnDestruction()
    {
        if (worker != nullptr) {
            // Copies the pointer out of this object, which is gone by the time the job runs.
            worker->Post([ran = ran] { ran->fetch_add(1); });
        }
    }
    PostsOnDestruction(engine::SerialWorker* w, std::atomic<int>* r) : worker(w), ran(r) {}
    PostsOnDestruction(PostsOnDestruction&& other) noexcept : worker(other.worker), ran(other.ran)
    {
        other.worker = nullptr;
    }
    PostsOnDestruction(const PostsOnDestruction&) = delete;
    PostsOnDestruction& operator=(const PostsOnDestruction&) = delete;
    PostsOnDestruction& operator=(PostsOnDestruction&&) = delete;
};

TEST(SerialWorker, RunsJobsInPostingOrderAndDrainsThemBeforeItGoes)
{
    std::vector<int> order;
    {
        engine::SerialWorker worker;
        for (int i = 0; i < 50; ++i) {
            worker.Post([&order, i] { order.push_back(i); });
        }
    }
    // Read without a lock, because the worker's destruction has already ended the thread that
    // wrote the list.
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
}

TEST(SerialWorker, AJobWhoseCapturedStatePostsOnDestructionNeitherDeadlocksNorLosesThePost)
{
    std::atomic<int> ran{0};
    {
        engine::SerialWorker worker;
        auto state = std::make_shared<PostsOnDestruction>(&worker, &ran);
        // The move leaves the job as sole owner, so the state is destroyed where the job is.
        worker.Post([state = std::move(state)] {});
        // The shared state dies with the job, on the worker's thread; its
        // post must come through.
        EXPECT_TRUE(worker.WaitUntilIdle());
        // The wait must also cover the job posted by the dying state, not just the one queued when
        // it began.
        EXPECT_EQ(ran.load(), 1);
        auto last = std::make_shared<PostsOnDestruction>(&worker, &ran);
        // No wait this time: the block ends at once, so this job's state can post while the worker
        // is already draining for its end.
        worker.Post([last = std::move(last)] {});
    }
    EXPECT_EQ(ran.load(), 2) << "a post made while the worker goes away still runs";
}

TEST(SerialWorker, AThrowingJobIsLoggedAndTheWorkerGoesOn)
{
    auto log = std::make_shared<engine::MemoryLogSink>();
    engine::Log::AddSink(log);
    std::atomic<int> after{0};
    {
        engine::SerialWorker worker;
        worker.Post([] { throw std::runtime_error("the disk went away"); });
        // Not derived from std::exception, so there is no message to log and the worker must name
        // it as an unknown type.
        worker.Post([] { throw 42; });
        worker.Post([&after] { after.fetch_add(1); });
        EXPECT_TRUE(worker.WaitUntilIdle());
    }
    // Taken out after the worker is gone, so that everything its jobs log still reaches the sink.
    engine::Log::RemoveSink(log);
    EXPECT_EQ(after.load(), 1);
    EXPECT_TRUE(log->Contains("the disk went away"));
    EXPECT_TRUE(log->Contains("unknown type"));
}

TEST(SerialWorker, WaitingForIdleFromItsOwnJobReturnsAtOnce)
{
    engine::SerialWorker worker;
    std::promise<bool> answer;
    // Waiting here could never end, since this very job keeps the worker busy. The call answers
    // false instead.
    worker.Post([&] { answer.set_value(worker.WaitUntilIdle()); });
    auto future = answer.get_future();
    EXPECT_FALSE(future.get()) << "a job cannot wait for the worker that runs it";
    // The promise is set from inside the job, which may still be finishing, so idleness is checked
    // after a real wait.
    EXPECT_TRUE(worker.WaitUntilIdle());
    EXPECT_TRUE(worker.IsIdle());
}

}  // namespace
