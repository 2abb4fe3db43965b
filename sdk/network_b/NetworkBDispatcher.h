// Where network B's service does its network side: deciding what the
// simulated network answers. Jobs run one at a time, in submission order,
// so that a fixed seed gives the same answers in the same order whatever
// thread runs them. A job hands its answer to the main thread itself.
//
// ThreadedDispatcher runs jobs on a worker thread of its own, as a real
// service would; SteppedDispatcher keeps them until a test runs them;
// InlineDispatcher runs each at once on the submitting thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace sdk::network_b {

class NetworkBDispatcher {
public:
    using Job = std::function<void()>;
    virtual ~NetworkBDispatcher() = default;
    // Main thread.
    virtual void Submit(Job job) = 0;
};

class ThreadedDispatcher final : public NetworkBDispatcher {
public:
    ThreadedDispatcher();
    // Jobs not yet started are dropped; a running one is finished first.
    ~ThreadedDispatcher() override;

    void Submit(Job job) override;

private:
    void Run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _isStopping = false;
    std::thread _worker;
};

// For runs on the simulated clock (headless scripts): the frames there do
// not wait for a worker thread, so its answers would land after a varying
// number of frames. Inline, every answer's latency counts from the request.
class InlineDispatcher final : public NetworkBDispatcher {
public:
    void Submit(Job job) override { job(); }
};

class SteppedDispatcher final : public NetworkBDispatcher {
public:
    void Submit(Job job) override;

    std::size_t PendingCount() const { return _jobs.size(); }
    // Runs the oldest job on the calling thread; false when none waits.
    bool RunNext();
    // Runs jobs until none waits (including jobs they submit); returns how many ran.
    std::size_t RunAll();

private:
    std::deque<Job> _jobs;
};

}  // namespace sdk::network_b
