// The platform's transfer worker: runs each transfer on a thread of its own,
// off the main thread, and joins every thread it started before it goes
// (aborting the transfers still running). The main thread never waits for a
// transfer; it polls the transfer's state. Going away it waits a bounded
// time: a transfer stuck in a call that no abort reaches (a hung file
// system) is left to end on its own rather than holding the exit.
#pragma once

#include "engine/platform/TransferState.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class TransferWorker {
public:
    static TransferWorker& Shared();

    TransferWorker() = default;
    ~TransferWorker();
    TransferWorker(const TransferWorker&) = delete;
    TransferWorker& operator=(const TransferWorker&) = delete;

    // Runs `job` on a worker thread. `state` is what the job works on; the
    // worker aborts it when it shuts down before the job ended.
    void Run(std::shared_ptr<TransferState> state, std::function<void()> job);
    // Aborts what runs and waits for every job to end, at most `bound`;
    // returns how many jobs were still running then (their threads are
    // detached, and each ends once its job returns).
    std::size_t Shutdown(std::chrono::milliseconds bound = kShutdownBound);
    static constexpr std::chrono::milliseconds kShutdownBound{3000};
    std::size_t RunningCount() const;

private:
    struct Job {
        std::thread thread;
        std::shared_ptr<TransferState> state;
        std::shared_ptr<std::atomic<bool>> isFinished;
    };
    void JoinFinished(std::vector<Job>& finished);

    mutable std::mutex _mutex;
    std::vector<Job> _jobs;
};

}  // namespace engine
