// Main-thread continuations: coroutines waiting for the next frame, for the
// after-updates point of a frame, for a delay or for a condition. The
// runtime drains the update timing after the frame's Update pass and the late
// timing after its LateUpdate pass.
#pragma once

#include "engine/core/CancellationToken.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

namespace engine {

class TimeState;

enum class Timing { Update, Late };
enum class DelayClock { Scaled, Real };

class Scheduler {
public:
    struct Waiter {
        enum class Kind { Frame, Delay, Until };
        std::coroutine_handle<> handle;
        CancellationToken token;
        Kind kind = Kind::Frame;
        DelayClock clock = DelayClock::Scaled;
        double due = 0.0;
        std::int64_t frameQueued = 0;
        std::function<bool()> predicate;
        // Where a failing predicate's exception goes: the awaiting
        // coroutine rethrows it when it resumes.
        std::exception_ptr* failure = nullptr;
    };

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void Enqueue(Timing timing, Waiter waiter);
    // Resumes the waiters of `timing` that are due, cancelled or satisfied.
    // Waiters queued while draining wait for the next drain.
    void Drain(Timing timing, const TimeState& time);
    // Resumes every waiter as cancelled, so that their coroutines unwind;
    // the runtime calls it when it shuts down.
    void CancelAll();
    bool IsShuttingDown() const { return _isShuttingDown; }
    std::size_t PendingCount() const { return _update.size() + _late.size(); }

    // The frame being run (what frame awaits compare against).
    void SetFrame(std::int64_t frame) { _frame = frame; }
    std::int64_t Frame() const { return _frame; }

private:
    std::vector<Waiter>& Queue(Timing timing) { return timing == Timing::Update ? _update : _late; }
    static void Resume(std::coroutine_handle<> handle);

    std::vector<Waiter> _update;
    std::vector<Waiter> _late;
    std::int64_t _frame = 0;
    bool _isShuttingDown = false;
};

}  // namespace engine
