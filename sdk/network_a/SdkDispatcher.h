// Where the stand-in SDK runs its callbacks: on a thread of its own
// (ThreadDispatcher, everywhere but in unit tests that want determinism) or
// on the caller's thread when a test steps it (SteppedDispatcher). Delays are
// measured on the frame clock that the SDK publishes every frame (the
// engine's unscaled time), so a headless run on the simulated clock sees the
// same latencies as a window on the real one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace sdk::network_a {

class SdkDispatcher {
public:
    using Action = std::function<void()>;

    virtual ~SdkDispatcher() = default;
    // Any thread. Runs `action` once `delaySeconds` have passed on the frame
    // clock; actions due at the same time run in posting order.
    virtual void Post(double delaySeconds, Action action) = 0;
    // Main thread, once a frame: the frame clock moves on to `now`.
    virtual void OnFrame(double now) = 0;
    // Drops what has not run and stops; nothing runs afterwards.
    virtual void Stop() = 0;
};

// The queue of timed actions both dispatchers keep.
class TimedQueue {
public:
    void Push(double due, SdkDispatcher::Action action);
    bool HasDue(double now) const;
    SdkDispatcher::Action PopDue();
    double NextDue() const;
    bool IsEmpty() const { return _items.empty(); }
    std::size_t Size() const { return _items.size(); }
    void Clear();

private:
    struct Item {
        double due;
        std::uint64_t sequence;
        SdkDispatcher::Action action;
        bool operator>(const Item& other) const
        {
            return due != other.due ? due > other.due : sequence > other.sequence;
        }
    };
    std::priority_queue<Item, std::vector<Item>, std::greater<>> _items;
    std::uint64_t _sequence = 0;
};

class ThreadDispatcher final : public SdkDispatcher {
public:
    // In lockstep, OnFrame returns only once the SDK's thread has run
    // everything due by the frame's time. A run on the simulated clock races
    // through its frames; without lockstep its answers would come at
    // whatever frame the thread happened to be scheduled, and the same
    // script would not see the same run twice.
    enum class Pace { Free, Lockstep };

    explicit ThreadDispatcher(Pace pace = Pace::Free);
    ~ThreadDispatcher() override;

    void Post(double delaySeconds, Action action) override;
    void OnFrame(double now) override;
    void Stop() override;

private:
    void Run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    TimedQueue _queue;
    double _now = 0.0;
    bool _isStopping = false;
    bool _isRunning = false;
    Pace _pace;
    std::thread _thread;
};

// Runs due actions only when told to, on the calling thread. With
// `runsEachFrame`, OnFrame runs what is due, so a test that steps frames sees
// callbacks at the frame their latency ends.
class SteppedDispatcher final : public SdkDispatcher {
public:
    explicit SteppedDispatcher(bool runsEachFrame = true) : _runsEachFrame(runsEachFrame) {}

    void Post(double delaySeconds, Action action) override;
    void OnFrame(double now) override;
    void Stop() override;

    // Runs every action due by now, including ones those post with no delay.
    void RunDue();
    // Runs everything queued, whatever its time, in order of due time.
    void RunAll();
    std::size_t PendingCount() const;
    void SetRunsEachFrame(bool value) { _runsEachFrame = value; }

private:
    mutable std::mutex _mutex;
    TimedQueue _queue;
    double _now = 0.0;
    bool _runsEachFrame;
    bool _isStopped = false;
};

}  // namespace sdk::network_a
