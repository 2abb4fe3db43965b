// Waits for several tasks. Every task runs to its end; the first failure
// (in argument order) is rethrown once all have ended. With a token, the wait
// itself can be cancelled: it then ends within a frame with
// OperationCanceled, and the tasks run on unobserved (pass them the same
// token to stop them too).
#pragma once

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace engine {

inline Task<> WhenAll(std::vector<Task<>> tasks)
{
    std::exception_ptr firstFailure;
    for (auto& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            if (!firstFailure) {
                firstFailure = std::current_exception();
            }
        }
    }
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
}

template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks)
{
    std::vector<T> results;
    results.reserve(tasks.size());
    std::exception_ptr firstFailure;
    for (auto& task : tasks) {
        try {
            results.push_back(co_await task);
        } catch (...) {
            if (!firstFailure) {
                firstFailure = std::current_exception();
            }
        }
    }
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
    co_return results;
}

namespace detail {
template <class T>
bool AllDone(const std::vector<Task<T>>& tasks)
{
    return std::all_of(tasks.begin(), tasks.end(), [](const Task<T>& task) { return task.IsDone(); });
}
}  // namespace detail

inline Task<> WhenAll(std::vector<Task<>> tasks, CancellationToken token)
{
    token.ThrowIfCancellationRequested();
    if (!detail::AllDone(tasks)) {
        co_await WaitUntil([&tasks] { return detail::AllDone(tasks); }, token);
    }
    co_await WhenAll(std::move(tasks));
}

template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks, CancellationToken token)
{
    token.ThrowIfCancellationRequested();
    if (!detail::AllDone(tasks)) {
        co_await WaitUntil([&tasks] { return detail::AllDone(tasks); }, token);
    }
    co_return co_await WhenAll(std::move(tasks));
}

}  // namespace engine
