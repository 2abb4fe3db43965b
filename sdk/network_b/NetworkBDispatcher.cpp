/*
 * Runs submitted jobs one at a time, oldest first, on a worker thread or when a test steps the
 * queue. Both queues run each job through the same guard, so an exception is logged and does not
 * stop the jobs behind it.
 */
#include "sdk/network_b/NetworkBDispatcher.h"

#include "engine/core/Log.h"

namespace sdk::network_b {
namespace {

void RunGuarded(const NetworkBDispatcher::Job& job)
{
    try {
        job();
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
    } catch (...) {
        engine::Log::Exception("unknown", "a non-standard exception escaped a network B job");
    }
}

}  // namespace

ThreadedDispatcher::ThreadedDispatcher() : _worker([this] { Run(); }) {}

ThreadedDispatcher::~ThreadedDispatcher()
{
    {
        // Setting the flag under the lock keeps the worker from missing it between testing its
        // wait condition and falling asleep, which would leave join waiting forever.
        std::lock_guard lock(_mutex);
        _isStopping = true;
        _jobs.clear();
    }
    _wake.notify_all();
    _worker.join();
}

void ThreadedDispatcher::Submit(Job job)
{
    {
        std::lock_guard lock(_mutex);
        if (_isStopping) {
            return;
        }
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void ThreadedDispatcher::Run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _isStopping || !_jobs.empty(); });
            if (_isStopping) {
                return;
            }
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // The lock is released by now, so a running job may itself call Submit without deadlock.
        RunGuarded(job);
    }
}

void SteppedDispatcher::Submit(Job job)
{
    _jobs.push_back(std::move(job));
}

bool SteppedDispatcher::RunNext()
{
    if (_jobs.empty()) {
        return false;
    }
    Job job = std::move(_jobs.front());
    _jobs.pop_front();
    RunGuarded(job);
    return true;
}

std::size_t SteppedDispatcher::RunAll()
{
    std::size_t count = 0;
    while (RunNext()) {
        ++count;
    }
    return count;
}

}  // namespace sdk::network_b
