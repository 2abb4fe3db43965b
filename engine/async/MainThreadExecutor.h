// Hands work from any thread to the main thread. Posted actions run in
// posting order when the runtime drains the executor, once per frame; an
// action posted while draining runs in the next frame.
//
// A thread that may outlive the runtime (a service's callback thread) posts
// through a MainThreadPoster taken from the executor, never through a
// reference to the executor itself. The poster shares the queue with the
// executor; when the executor goes (the runtime shuts down) the queue is
// closed, and from then on Post drops the action and returns false. Posting
// after shutdown is therefore safe from any thread, and the dropped action
// (with what it captured) is destroyed on the posting thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

namespace detail {
// The queue shared by an executor and its posters.
class PostQueue {
public:
    bool Post(std::function<void()>& action);
    std::vector<std::function<void()>> TakeAll();
    std::size_t Size() const;
    // Drops what is queued and refuses later posts; returns what was queued,
    // so the caller destroys it outside the lock.
    std::vector<std::function<void()>> Close();
    bool IsClosed() const;
    // True once an action is queued; false when `longest` passed first or
    // the queue is closed.
    bool WaitForPost(std::chrono::milliseconds longest);

private:
    mutable std::mutex _mutex;
    std::condition_variable _posted;
    std::vector<std::function<void()>> _actions;
    bool _isClosed = false;
};
}  // namespace detail

// A copyable, thread-safe way to post to one executor that stays valid after
// the executor is gone. A default-made poster posts nowhere.
class MainThreadPoster {
public:
    MainThreadPoster() = default;

    // True when the action was queued; false (and the action destroyed) once
    // the executor has closed, or for a default-made poster.
    bool Post(std::function<void()> action) const;
    bool IsClosed() const;

private:
    friend class MainThreadExecutor;
    explicit MainThreadPoster(std::shared_ptr<detail::PostQueue> queue) : _queue(std::move(queue)) {}

    std::shared_ptr<detail::PostQueue> _queue;
};

class MainThreadExecutor {
public:
    MainThreadExecutor();
    // Closes the queue: posters held elsewhere drop what they post.
    ~MainThreadExecutor();
    MainThreadExecutor(const MainThreadExecutor&) = delete;
    MainThreadExecutor& operator=(const MainThreadExecutor&) = delete;

    // Thread-safe, while the executor exists; threads that may outlive it
    // use Poster().
    bool Post(std::function<void()> action);
    MainThreadPoster Poster() const { return MainThreadPoster(_queue); }
    // Main thread. A failing action is logged; the others still run.
    void Drain();
    std::size_t PendingCount() const;
    // Drops what is queued; later posts are still taken.
    void Clear();
    // Drops what is queued and every later post (shutdown).
    void Close();
    bool IsClosed() const { return _queue->IsClosed(); }
    // Main thread: waits until another thread posts (or something is already
    // queued), at most `longest`, for waits on work that runs on other threads
    // while headless frames take no time. True when an action is queued.
    bool WaitForPost(std::chrono::milliseconds longest) { return _queue->WaitForPost(longest); }

private:
    std::shared_ptr<detail::PostQueue> _queue;
};

}  // namespace engine
