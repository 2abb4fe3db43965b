/*
 * Jobs go from Post into a locked queue, and Run, on the worker's own thread, takes them out one
 * at a time. The mutex guards the queue and both flags; _wake tells the thread of a new job or of
 * stopping, and _idle tells waiters that the queue has run dry.
 */
#include "engine/async/SerialWorker.h"

#include "engine/core/Log.h"

#include <exception>

namespace engine {
namespace {

void RunGuarded(std::function<void()>& job)
{
    try {
        job();
    } catch (const std::exception& error) {
        Log::Exception(error);
    } catch (...) {
        Log::Error("a job of a serial worker failed with an exception of unknown type");
    }
}

}  // namespace

SerialWorker::SerialWorker() : _thread([this] { Run(); }) {}

SerialWorker::~SerialWorker()
{
    {
        std::lock_guard lock(_mutex);
        _isStopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

void SerialWorker::Post(std::function<void()> job)
{
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

bool SerialWorker::IsIdle() const
{
    std::lock_guard lock(_mutex);
    return _jobs.empty() && !_isBusy;
}

bool SerialWorker::WaitUntilIdle()
{
    if (IsWorkerThread()) {
        return false;
    }
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _jobs.empty() && !_isBusy; });
    return true;
}

bool SerialWorker::IsWorkerThread() const
{
    return std::this_thread::get_id() == _thread.get_id();
}

void SerialWorker::Run()
{
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [this] { return _isStopping || !_jobs.empty(); });
        // The wait ends with an empty queue only when stopping. Testing the queue instead of
        // _isStopping lets jobs still queued at destruction run first, including those they post
        // themselves.
        if (_jobs.empty()) {
            return;
        }
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        // Set under the same lock as the pop, so IsIdle and WaitUntilIdle cannot take the empty
        // queue for idleness while this job has yet to finish.
        _isBusy = true;
        lock.unlock();
        RunGuarded(job);
        // What the job captured goes away here, unlocked: its destructors may
        // post to this worker.
        job = nullptr;
        lock.lock();
        _isBusy = false;
        if (_jobs.empty()) {
            _idle.notify_all();
        }
    }
}

}  // namespace engine
