// Cooperative cancellation: a source that cancels, the tokens it hands out,
// and registrations whose destructor guarantees that their callback will not
// run afterwards. Thread-safe: a source may be cancelled from any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Thrown by awaits and by `ThrowIfCancellationRequested` when a token was
// cancelled; callers tell it apart from other failures by its type.
class OperationCanceled : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was canceled."; }
};

namespace detail {
struct CancellationState;
}

class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    ~CancellationRegistration();

    // Removes the callback. When it is running on another thread right now,
    // waits for it to return; when it is running on this thread (the callback
    // disposes of its own registration), returns at once.
    void Dispose();

private:
    friend class CancellationToken;
    CancellationRegistration(std::shared_ptr<detail::CancellationState> state, std::uint64_t id);
    std::shared_ptr<detail::CancellationState> _state;
    std::uint64_t _id = 0;
};

class CancellationToken {
public:
    // The token that is never cancelled.
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const;
    bool CanBeCanceled() const { return _state != nullptr; }
    void ThrowIfCancellationRequested() const;

    // Runs `callback` once when the token is cancelled; at once, on this
    // thread, when it already is. A token that can never be cancelled
    // returns an empty registration.
    [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

    bool operator==(const CancellationToken& other) const { return _state == other._state; }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : _state(std::move(state)) {}
    std::shared_ptr<detail::CancellationState> _state;
};

class CancellationTokenSource {
public:
    CancellationTokenSource();
    ~CancellationTokenSource();
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;

    // A source that is cancelled as soon as any of the given tokens is.
    static std::unique_ptr<CancellationTokenSource> CreateLinked(const std::vector<CancellationToken>& tokens);

    CancellationToken Token() const { return CancellationToken(_state); }
    bool IsCancellationRequested() const;
    // Cancels and runs the registered callbacks on the calling thread, in the
    // order they were registered. When callbacks throw, the others still run
    // and the first failure is rethrown at the end. Cancelling twice does
    // nothing more.
    void Cancel();

private:
    std::shared_ptr<detail::CancellationState> _state;
    std::vector<CancellationRegistration> _links;
};

}  // namespace engine
