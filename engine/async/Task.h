// `Task<T>`: an eagerly started coroutine with a result.
//
// A task runs synchronously up to its first suspension when it is called.
// Awaiting it resumes the awaiter when it ends, with its value or its
// failure. A task that nobody awaits - `Forget()`, or a Task object simply
// dropped - keeps running and frees its own frame when it ends; a failure
// that escapes it is logged once, at exception level, as unhandled. A task
// dropped by its owner while another coroutine awaits it still resumes that
// coroutine with its result.
// Cancellation (OperationCanceled) is an ordinary way for forgotten work to
// end and is not logged.
// An empty task (default-made, moved from, or after `Forget`) has no
// coroutine: awaiting it, or asking for its result, fails with
// EmptyTaskError; `WhenAll` over one fails the same way.
#pragma once

#include "engine/core/Assert.h"
#include "engine/core/CancellationToken.h"

#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace engine {

class EmptyTaskError : public std::logic_error {
public:
    EmptyTaskError() : std::logic_error("awaited an empty task (default-made, moved from or forgotten)") {}
};

template <class T = void>
class Task;

namespace detail {

void ReportUnobservedFailure(std::exception_ptr error);

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;
    bool isDone = false;
    bool isDetached = false;  // no Task object refers to the frame any more
    bool isObserved = false;  // someone took the result or the failure

    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept
        {
            TaskPromiseBase& promise = handle.promise();
            promise.isDone = true;
            if (promise.isDetached) {
                if (promise.continuation) {
                    // Awaited by someone other than its owner: the awaiter
                    // takes the result and then frees the frame.
                    return std::exchange(promise.continuation, nullptr);
                }
                if (promise.exception && !promise.isObserved) {
                    ReportUnobservedFailure(promise.exception);
                }
                handle.destroy();
                return std::noop_coroutine();
            }
            if (promise.continuation) {
                return std::exchange(promise.continuation, nullptr);
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() noexcept { exception = std::current_exception(); }
};

template <class T>
struct TaskPromise final : TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <class U>
    void return_value(U&& result)
    {
        value.emplace(std::forward<U>(result));
    }
};

template <>
struct TaskPromise<void> final : TaskPromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : _handle(handle) {}
    Task(Task&& other) noexcept : _handle(std::exchange(other._handle, nullptr)) {}
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            Release();
            _handle = std::exchange(other._handle, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Release(); }

    bool IsValid() const { return static_cast<bool>(_handle); }
    bool IsDone() const { return !_handle || _handle.promise().isDone; }
    bool IsFaulted() const { return _handle && _handle.promise().isDone && _handle.promise().exception; }
    bool IsCanceled() const
    {
        if (!IsFaulted()) {
            return false;
        }
        try {
            std::rethrow_exception(_handle.promise().exception);
        } catch (const OperationCanceled&) {
            return true;
        } catch (...) {
            return false;
        }
    }

    // The result of a finished task; rethrows its failure.
    decltype(auto) Result()
    {
        if (!_handle) {
            throw EmptyTaskError();
        }
        AssertDone();
        auto& promise = _handle.promise();
        promise.isObserved = true;
        if (promise.exception) {
            std::rethrow_exception(promise.exception);
        }
        if constexpr (!std::is_void_v<T>) {
            return (*promise.value);
        }
    }

    // Lets the task run on without anyone waiting for it.
    void Forget() { Release(); }

    auto operator co_await() && noexcept { return Awaiter{_handle}; }
    auto operator co_await() & noexcept { return Awaiter{_handle}; }

private:
    struct Awaiter {
        Handle handle;
        bool await_ready() const noexcept { return !handle || handle.promise().isDone; }
        void await_suspend(std::coroutine_handle<> awaiting) noexcept
        {
            // One awaiter per task: a second would silently replace the first.
            ENGINE_ASSERT(!handle.promise().continuation, "a task can be awaited by one coroutine only");
            handle.promise().continuation = awaiting;
        }
        T await_resume()
        {
            if (!handle) {
                throw EmptyTaskError();
            }
            auto& promise = handle.promise();
            promise.isObserved = true;
            // When the owner let go of the task while this awaiter waited,
            // nobody else will free the frame.
            struct FreeIfDetached {
                Handle handle;
                ~FreeIfDetached()
                {
                    if (handle.promise().isDetached) {
                        handle.destroy();
                    }
                }
            } const release{handle};
            if (promise.exception) {
                std::rethrow_exception(promise.exception);
            }
            if constexpr (!std::is_void_v<T>) {
                return std::move(*promise.value);
            }
        }
    };

    void AssertDone() const;

    void Release()
    {
        if (!_handle) {
            return;
        }
        auto& promise = _handle.promise();
        if (promise.isDone) {
            if (promise.exception && !promise.isObserved) {
                detail::ReportUnobservedFailure(promise.exception);
            }
            _handle.destroy();
        } else {
            // The frame finishes on its own and then frees itself, or, when
            // a coroutine is awaiting it, resumes that one, which frees it.
            promise.isDetached = true;
        }
        _handle = nullptr;
    }

    Handle _handle;
};

template <class T>
void Task<T>::AssertDone() const
{
    ENGINE_ASSERT(_handle.promise().isDone, "Result() of a task that has not finished");
}

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept
{
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept
{
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
}  // namespace detail

}  // namespace engine
