/*
 * Builds the awaiters for main-thread waits. A factory only fills in a waiter; co_await queues it,
 * unless its token is already cancelled or the scheduler is shutting down. A drain later resumes
 * the coroutine, and await_resume turns a stored failure, cancellation or shutdown into an
 * exception.
 */
#include "engine/async/Awaitables.h"

#include "engine/async/Scheduler.h"
#include "engine/core/Assert.h"
#include "engine/core/CoreContext.h"
#include "engine/core/Time.h"

namespace engine {
namespace detail {

Scheduler& CurrentScheduler()
{
    return CoreContext::ActiveScheduler();
}

double NowOn(DelayClock clock)
{
    const TimeState* time = CoreContext::ActiveTime();
    ENGINE_ASSERT(time != nullptr, "no engine runtime exists");
    return clock == DelayClock::Scaled ? time->GameTime() : time->RealtimeSinceStartup();
}

void SchedulerAwaiter::await_resume() const
{
    // A throwing predicate counts as ready, so its exception surfaces here, ahead of any
    // cancellation.
    if (failure) {
        std::rethrow_exception(failure);
    }
    waiter.token.ThrowIfCancellationRequested();
    // CancelAll also resumes waiters whose tokens were never cancelled; this flag makes them
    // unwind.
    if (CurrentScheduler().IsShuttingDown()) {
        throw OperationCanceled();
    }
}

}  // namespace detail

detail::SchedulerAwaiter NextFrame(CancellationToken token)
{
    detail::SchedulerAwaiter awaiter{Timing::Update, {}, {}};
    awaiter.waiter.token = std::move(token);
    awaiter.waiter.kind = Scheduler::Waiter::Kind::Frame;
    return awaiter;
}

detail::SchedulerAwaiter AfterUpdates(CancellationToken token)
{
    detail::SchedulerAwaiter awaiter{Timing::Late, {}, {}};
    awaiter.waiter.token = std::move(token);
    awaiter.waiter.kind = Scheduler::Waiter::Kind::Frame;
    return awaiter;
}

detail::SchedulerAwaiter DelaySeconds(double seconds, CancellationToken token, DelayClock clock)
{
    detail::SchedulerAwaiter awaiter{Timing::Update, {}, {}};
    awaiter.waiter.token = std::move(token);
    awaiter.waiter.kind = Scheduler::Waiter::Kind::Delay;
    awaiter.waiter.clock = clock;
    // Fixed when the awaiter is made, not when it is awaited: at clock 10.0, a 0.5 second delay is
    // due at 10.5.
    awaiter.waiter.due = detail::NowOn(clock) + seconds;
    return awaiter;
}

detail::SchedulerAwaiter Delay(int milliseconds, CancellationToken token, DelayClock clock)
{
    return DelaySeconds(static_cast<double>(milliseconds) / 1000.0, std::move(token), clock);
}

detail::SchedulerAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token)
{
    detail::SchedulerAwaiter awaiter{Timing::Update, {}, {}};
    awaiter.waiter.token = std::move(token);
    awaiter.waiter.kind = Scheduler::Waiter::Kind::Until;
    awaiter.waiter.predicate = std::move(predicate);
    return awaiter;
}

}  // namespace engine
