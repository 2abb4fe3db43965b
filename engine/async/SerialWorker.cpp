#include "engine/async/SerialWorker.h"

namespace engine {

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

void SerialWorker::WaitUntilIdle()
{
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _jobs.empty() && !_isBusy; });
}

void SerialWorker::Run()
{
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [this] { return _isStopping || !_jobs.empty(); });
        if (_jobs.empty()) {
            return;
        }
        auto job = std::move(_jobs.front());
        _jobs.pop_front();
        _isBusy = true;
        lock.unlock();
        job();
        lock.lock();
        _isBusy = false;
        if (_jobs.empty()) {
            _idle.notify_all();
        }
    }
}

}  // namespace engine
