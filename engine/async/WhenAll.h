// Waits for several tasks. Every task runs to its end; the first failure
// (in argument order) is rethrown once all have ended.
#pragma once

#include "engine/async/Task.h"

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

}  // namespace engine
