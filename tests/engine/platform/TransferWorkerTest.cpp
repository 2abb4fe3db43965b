#include "engine/platform/TransferState.h"
#include "engine/platform/TransferWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(TransferWorker, ShutdownAbortsRunningJobsAndJoinsThem)
{
    engine::TransferWorker worker;
    auto state = std::make_shared<engine::TransferState>();
    std::atomic<bool> sawAbort{false};
    worker.Run(state, [state, &sawAbort] {
        while (!state->isAborted.load()) {
            std::this_thread::yield();
        }
        sawAbort.store(true);
    });
    EXPECT_EQ(worker.Shutdown(), 0u);
    EXPECT_TRUE(sawAbort.load());
    EXPECT_EQ(worker.RunningCount(), 0u);
}

TEST(TransferWorker, AJobThatNoAbortReachesDoesNotHoldShutdownForGood)
{
    // Stands for a call blocked in the kernel (a hung file system).
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    {
        engine::TransferWorker worker;
        worker.Run(std::make_shared<engine::TransferState>(), [release, ended] {
            while (!release->load()) {
                std::this_thread::sleep_for(1ms);
            }
            ended->store(true);
        });
        EXPECT_EQ(worker.Shutdown(20ms), 1u) << "the stuck job is left behind, not waited for";
        EXPECT_FALSE(ended->load());
    }
    // The left-behind thread still ends once its call returns.
    release->store(true);
    while (!ended->load()) {
        std::this_thread::sleep_for(1ms);
    }
}

}  // namespace
