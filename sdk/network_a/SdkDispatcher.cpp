/*
 * Runs posted actions in order of due time, on a clock that OnFrame moves forward. Post queues an
 * action under the mutex; the action is later taken out under the mutex but run with it released,
 * so it may post again. ThreadDispatcher does this on its own thread, SteppedDispatcher on the
 * thread that steps it. Once stopped, both drop what is queued or posted.
 */
#include "sdk/network_a/SdkDispatcher.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>

namespace sdk::network_a {
namespace {

// An exception that left the dispatcher's thread function would end the program.
void RunGuarded(const SdkDispatcher::Action& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
    } catch (...) {
        engine::Log::Exception("unknown", "a non-standard exception escaped a network callback");
    }
}

}  // namespace

void TimedQueue::Push(double due, SdkDispatcher::Action action)
{
    _items.push(Item{due, _sequence++, std::move(action)});
}

bool TimedQueue::HasDue(double now) const
{
    return !_items.empty() && _items.top().due <= now;
}

SdkDispatcher::Action TimedQueue::PopDue()
{
    // The action is moved out of the top before the pop; priority_queue only
    // hands out const references.
    SdkDispatcher::Action action = std::move(const_cast<Item&>(_items.top()).action);
    // Needs a non-empty queue. Moving the action out leaves the heap order intact, since items
    // compare by time and sequence only.
    _items.pop();
    return action;
}

double TimedQueue::NextDue() const
{
    return _items.empty() ? 0.0 : _items.top().due;
}

void TimedQueue::Clear()
{
    _items = {};
}

// `_thread` is declared last, so everything Run uses is constructed before the thread starts.
ThreadDispatcher::ThreadDispatcher(Pace pace) : _pace(pace), _thread([this] { Run(); }) {}

ThreadDispatcher::~ThreadDispatcher()
{
    Stop();
}

void ThreadDispatcher::Post(double delaySeconds, Action action)
{
    {
        std::lock_guard lock(_mutex);
        if (_isStopping) {
            return;
        }
        _queue.Push(_now + std::max(0.0, delaySeconds), std::move(action));
    }
    _wake.notify_one();
}

void ThreadDispatcher::OnFrame(double now)
{
    std::unique_lock lock(_mutex);
    _now = std::max(_now, now);
    _wake.notify_one();
    if (_pace == Pace::Lockstep) {
        // `_isRunning` is needed because an action in progress has already left the queue.
        _idle.wait(lock, [this] { return _isStopping || (!_isRunning && !_queue.HasDue(_now)); });
    }
}

void ThreadDispatcher::Stop()
{
    {
        std::lock_guard lock(_mutex);
        if (_isStopping && !_thread.joinable()) {
            return;
        }
        _isStopping = true;
    }
    _wake.notify_one();
    _idle.notify_all();
    // An action may call Stop on the dispatcher's own thread, which cannot join itself; a later
    // Stop from another thread joins it.
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) {
        _thread.join();
    }
    // Declared before the lock, so the dropped actions are destroyed after the mutex is released.
    TimedQueue dropped;
    std::lock_guard lock(_mutex);
    std::swap(dropped, _queue);
}

void ThreadDispatcher::Run()
{
    std::unique_lock lock(_mutex);
    while (!_isStopping) {
        if (_queue.HasDue(_now)) {
            Action action = _queue.PopDue();
            _isRunning = true;
            lock.unlock();
            RunGuarded(action);
            // Destroys the captures while unlocked and before lockstep counts the action as
            // finished.
            action = nullptr;
            lock.lock();
            _isRunning = false;
            continue;
        }
        _idle.notify_all();
        _wake.wait(lock);
    }
}

void SteppedDispatcher::Post(double delaySeconds, Action action)
{
    std::lock_guard lock(_mutex);
    if (_isStopped) {
        return;
    }
    _queue.Push(_now + std::max(0.0, delaySeconds), std::move(action));
}

void SteppedDispatcher::OnFrame(double now)
{
    {
        std::lock_guard lock(_mutex);
        _now = std::max(_now, now);
    }
    if (_runsEachFrame) {
        RunDue();
    }
}

void SteppedDispatcher::Stop()
{
    TimedQueue dropped;
    std::lock_guard lock(_mutex);
    _isStopped = true;
    std::swap(dropped, _queue);
}

void SteppedDispatcher::RunDue()
{
    while (true) {
        Action action;
        {
            std::lock_guard lock(_mutex);
            if (_isStopped || !_queue.HasDue(_now)) {
                return;
            }
            action = _queue.PopDue();
        }
        RunGuarded(action);
    }
}

void SteppedDispatcher::RunAll()
{
    while (true) {
        Action action;
        {
            std::lock_guard lock(_mutex);
            if (_isStopped || _queue.IsEmpty()) {
                return;
            }
            // The clock jumps to the action's time, so delays it posts count from there: run at 3,
            // a delay of 2 is due at 5.
            _now = std::max(_now, _queue.NextDue());
            action = _queue.PopDue();
        }
        RunGuarded(action);
    }
}

std::size_t SteppedDispatcher::PendingCount() const
{
    std::lock_guard lock(_mutex);
    return _queue.Size();
}

}  // namespace sdk::network_a
