// One thread of its own that runs posted jobs one after another, in posting
// order: the callback thread of a service stand-in. Going away, the worker
// runs what was posted before, then joins its thread.
//
// A job runs, and is destroyed, with the worker's lock released: a job (or
// the state it captured) may post to the same worker. A job that throws is
// logged and the worker goes on with the next one.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class SerialWorker {
public:
    SerialWorker();
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Any thread.
    void Post(std::function<void()> job);
    // Nothing waits and nothing runs.
    bool IsIdle() const;
    // Blocks until the worker is idle. From one of the worker's own jobs it
    // cannot be (the caller is what runs) and returns false at once.
    bool WaitUntilIdle();
    // Whether the calling thread is the worker's.
    bool IsWorkerThread() const;

private:
    void Run();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::function<void()>> _jobs;
    bool _isStopping = false;
    bool _isBusy = false;
    std::thread _thread;  // last: starts once the rest is made
};

}  // namespace engine
