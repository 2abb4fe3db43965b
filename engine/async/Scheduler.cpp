#include "engine/async/Scheduler.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Delays are due once the clock is within this of their end, so that a
// delay of exactly N steps is not pushed to N+1 by rounding (a duration given
// in single precision, such as 0.4f, is a few nanoseconds long).
constexpr double kDueSlack = 1e-6;
}  // namespace

Scheduler::~Scheduler()
{
    CancelAll();
}

void Scheduler::Enqueue(Timing timing, Waiter waiter)
{
    ENGINE_ASSERT_MAIN_THREAD();
    waiter.frameQueued = _frame;
    Queue(timing).push_back(std::move(waiter));
}

void Scheduler::Resume(std::coroutine_handle<> handle)
{
    // Failures inside a task body are stored in its promise; anything that
    // still escapes here must not break the frame loop.
    try {
        handle.resume();
    } catch (const std::exception& error) {
        Log::Exception(error);
    } catch (...) {
        Log::Exception("unknown", "a non-standard exception escaped a continuation");
    }
}

void Scheduler::Drain(Timing timing, const TimeState& time)
{
    ENGINE_ASSERT_MAIN_THREAD();
    std::vector<Waiter> waiting = std::move(Queue(timing));
    Queue(timing).clear();
    std::vector<Waiter> keep;
    keep.reserve(waiting.size());
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        Waiter& waiter = waiting[i];
        bool isReady = waiter.token.IsCancellationRequested();
        if (!isReady) {
            switch (waiter.kind) {
            case Waiter::Kind::Frame:
                // Update timing: the next frame. Late timing: this frame's
                // after-updates point, unless queued during this very drain.
                isReady = timing == Timing::Update ? _frame > waiter.frameQueued : true;
                break;
            case Waiter::Kind::Delay: {
                const double now = waiter.clock == DelayClock::Scaled ? time.GameTime() : time.RealtimeSinceStartup();
                isReady = now + kDueSlack >= waiter.due;
                break;
            }
            case Waiter::Kind::Until:
                if (_frame <= waiter.frameQueued) {
                    break;  // checked from the next frame on
                }
                try {
                    isReady = waiter.predicate();
                } catch (...) {
                    // A broken condition would otherwise hold the waiter for
                    // ever; the waiting coroutine gets the failure instead.
                    if (waiter.failure != nullptr) {
                        *waiter.failure = std::current_exception();
                    } else {
                        Log::Exception(std::current_exception());
                    }
                    isReady = true;
                }
                break;
            }
        }
        if (isReady) {
            Resume(waiter.handle);
        } else {
            keep.push_back(std::move(waiter));
        }
    }
    // Put the still-waiting ones in front of those queued during the drain,
    // keeping queue order.
    auto& queue = Queue(timing);
    keep.insert(keep.end(), std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
    queue = std::move(keep);
}

void Scheduler::CancelAll()
{
    _isShuttingDown = true;
    // Resumed coroutines may queue again; they see the shutdown flag and
    // throw at once, so this ends.
    for (int round = 0; round < 64 && PendingCount() > 0; ++round) {
        for (Timing timing : {Timing::Update, Timing::Late}) {
            std::vector<Waiter> waiting = std::move(Queue(timing));
            Queue(timing).clear();
            for (Waiter& waiter : waiting) {
                Resume(waiter.handle);
            }
        }
    }
}

}  // namespace engine
