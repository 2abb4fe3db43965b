/*
 * Carries actions from any thread to the main thread through a mutex-guarded queue that the
 * executor and its posters own jointly. Post appends, Drain takes the whole batch and runs it in
 * order, and Close refuses later posts for good. Actions are run and dropped outside the lock,
 * because their code may post again and the mutex is not recursive.
 */
#include "engine/async/MainThreadExecutor.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace engine {
namespace detail {

// Taken by reference so that a refused action stays with the caller; only a queued one is moved
// from.
bool PostQueue::Post(std::function<void()>& action)
{
    {
        std::lock_guard lock(_mutex);
        if (_isClosed) {
            return false;  // the caller destroys the action, outside the lock
        }
        _actions.push_back(std::move(action));
    }
    _posted.notify_all();
    return true;
}

bool PostQueue::WaitForPost(std::chrono::milliseconds longest)
{
    std::unique_lock lock(_mutex);
    // The condition covers spurious wakeups and posts made before the wait. Close ends the wait
    // too, with false, since it empties the queue.
    _posted.wait_for(lock, longest, [this] { return !_actions.empty() || _isClosed; });
    return !_actions.empty();
}

std::vector<std::function<void()>> PostQueue::TakeAll()
{
    std::vector<std::function<void()>> actions;
    std::lock_guard lock(_mutex);
    actions.swap(_actions);
    return actions;
}

std::size_t PostQueue::Size() const
{
    std::lock_guard lock(_mutex);
    return _actions.size();
}

std::vector<std::function<void()>> PostQueue::Close()
{
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(_mutex);
        _isClosed = true;
        dropped.swap(_actions);
    }
    _posted.notify_all();
    return dropped;
}

bool PostQueue::IsClosed() const
{
    std::lock_guard lock(_mutex);
    return _isClosed;
}

}  // namespace detail

bool MainThreadPoster::Post(std::function<void()> action) const
{
    return _queue != nullptr && _queue->Post(action);
}

bool MainThreadPoster::IsClosed() const
{
    return _queue == nullptr || _queue->IsClosed();
}

MainThreadExecutor::MainThreadExecutor() : _queue(std::make_shared<detail::PostQueue>()) {}

MainThreadExecutor::~MainThreadExecutor()
{
    Close();
}

bool MainThreadExecutor::Post(std::function<void()> action)
{
    return _queue->Post(action);
}

void MainThreadExecutor::Drain()
{
    ENGINE_ASSERT_MAIN_THREAD();
    for (auto& action : _queue->TakeAll()) {
        try {
            action();
        } catch (const std::exception& error) {
            Log::Exception(error);
        } catch (...) {
            Log::Exception("unknown", "a non-standard exception escaped a posted action");
        }
    }
}

std::size_t MainThreadExecutor::PendingCount() const
{
    return _queue->Size();
}

void MainThreadExecutor::Clear()
{
    // The returned batch is destroyed here, after TakeAll has released the lock.
    _queue->TakeAll();
}

void MainThreadExecutor::Close()
{
    _queue->Close();
}

}  // namespace engine
