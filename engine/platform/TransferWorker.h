// The platform's transfer worker: runs each transfer on a thread of its own,
// off the main thread, and joins every thread it started before it goes
// (aborting the transfers still running). The main thread never waits for a
// transfer; it polls the transfer's state.
#pragma once

#include "engine/platform/TransferState.h"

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
    // Aborts what runs and waits for every job to end.
    void Shutdown();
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
