#include "engine/platform/TransferWorker.h"

#include <exception>
#include <thread>
#include <utility>

namespace engine {

TransferWorker& TransferWorker::Shared()
{
    static TransferWorker worker;
    return worker;
}

TransferWorker::~TransferWorker()
{
    Shutdown();
}

void TransferWorker::JoinFinished(std::vector<Job>& finished)
{
    for (Job& job : finished) {
        if (job.thread.joinable()) {
            job.thread.join();
        }
    }
}

void TransferWorker::Run(std::shared_ptr<TransferState> state, std::function<void()> job)
{
    std::vector<Job> finished;
    std::lock_guard lock(_mutex);
    // Threads of ended jobs are joined here; they have returned already, so
    // this does not wait.
    for (auto it = _jobs.begin(); it != _jobs.end();) {
        if (it->isFinished->load(std::memory_order_acquire)) {
            finished.push_back(std::move(*it));
            it = _jobs.erase(it);
        } else {
            ++it;
        }
    }
    auto isFinished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([job = std::move(job), isFinished, state] {
        try {
            job();
        } catch (...) {
            // A job reports its failures through its state; anything that
            // still escapes must not end the program.
            if (!state->isDone.load(std::memory_order_acquire)) {
                state->SetOutcome(0, TransferFailure::Other, "Transfer failed unexpectedly");
                state->Finish();
            }
        }
        isFinished->store(true, std::memory_order_release);
    });
    _jobs.push_back({std::move(thread), std::move(state), std::move(isFinished)});
    JoinFinished(finished);
}

std::size_t TransferWorker::Shutdown(std::chrono::milliseconds bound)
{
    std::vector<Job> jobs;
    {
        std::lock_guard lock(_mutex);
        jobs.swap(_jobs);
    }
    for (Job& job : jobs) {
        job.state->AbortForShutdown();
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::size_t leftBehind = 0;
    for (Job& job : jobs) {
        // An aborted copy stops within one chunk; polling keeps the wait
        // bounded without a second signal from every job.
        while (!job.isFinished->load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (job.isFinished->load(std::memory_order_acquire)) {
            job.thread.join();
        } else {
            // The job owns what it works on (its state is shared), so its
            // thread may outlive the worker.
            job.thread.detach();
            ++leftBehind;
        }
    }
    return leftBehind;
}

std::size_t TransferWorker::RunningCount() const
{
    std::lock_guard lock(_mutex);
    std::size_t count = 0;
    for (const Job& job : _jobs) {
        count += job.isFinished->load(std::memory_order_acquire) ? 0 : 1;
    }
    return count;
}

}  // namespace engine
