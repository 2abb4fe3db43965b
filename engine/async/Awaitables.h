// What a coroutine can wait for on the main thread. Each wait takes an
// optional cancellation token; a cancelled wait ends within a frame by
// throwing OperationCanceled in the waiting coroutine.
#pragma once

#include "engine/async/Scheduler.h"
#include "engine/core/CancellationToken.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>

namespace engine {

namespace detail {
Scheduler& CurrentScheduler();
double NowOn(DelayClock clock);

struct SchedulerAwaiter {
    Timing timing;
    Scheduler::Waiter waiter;
    std::exception_ptr failure;

    bool await_ready() const { return waiter.token.IsCancellationRequested() || CurrentScheduler().IsShuttingDown(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        waiter.handle = handle;
        waiter.failure = &failure;
        CurrentScheduler().Enqueue(timing, waiter);
    }
    void await_resume() const;
};
}  // namespace detail

// Resumes in the update timing of the next frame.
detail::SchedulerAwaiter NextFrame(CancellationToken token = {});
// Resumes after the current frame's LateUpdate pass (or the next frame's,
// when that point has passed).
detail::SchedulerAwaiter AfterUpdates(CancellationToken token = {});
// Resumes in the update timing of the first frame at which `milliseconds`
// have passed on the scaled game clock or on the real clock.
detail::SchedulerAwaiter Delay(int milliseconds, CancellationToken token = {}, DelayClock clock = DelayClock::Scaled);
detail::SchedulerAwaiter DelaySeconds(double seconds, CancellationToken token = {},
                                      DelayClock clock = DelayClock::Scaled);
// Resumes in the update timing of the first frame at which `predicate`
// holds (checked from the next frame on). A predicate that throws ends the
// wait with its exception.
detail::SchedulerAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token = {});

}  // namespace engine
