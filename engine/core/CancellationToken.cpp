/*
 * A source, its tokens and their registrations share one CancellationState, which holds the
 * cancelled flag and the callbacks still to run. Register adds a callback under an id, Dispose
 * takes it out again, and Cancel sets the flag and then drains the list on the calling thread. The
 * mutex guards the list and the running id but is released while a callback runs, so a callback
 * may itself register or dispose.
 */
#include "engine/core/CancellationToken.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace engine {
namespace detail {

struct CancellationState {
    std::atomic<bool> isCancelled{false};
    std::mutex mutex;
    std::condition_variable callbackDone;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
    // Starts at 1 because 0 stands for an empty registration and, in runningId, for no running
    // callback.
    std::uint64_t nextId = 1;
    // The callback being run by Cancel, if any, and on which thread.
    std::uint64_t runningId = 0;
    std::thread::id runningThread;

    void Remove(std::uint64_t id)
    {
        std::unique_lock lock(mutex);
        auto it =
            std::find_if(callbacks.begin(), callbacks.end(), [&](const auto& entry) { return entry.first == id; });
        if (it != callbacks.end()) {
            callbacks.erase(it);
            return;
        }
        // Cancel takes an entry off the list before running it, so an id that is not found may
        // still be in progress. Waiting from inside that same callback would never end.
        if (runningId == id && runningThread != std::this_thread::get_id()) {
            callbackDone.wait(lock, [&] { return runningId != id; });
        }
    }

    void Cancel()
    {
        // The exchange lets one caller through to drain the list; a second caller returns at once,
        // possibly while callbacks are still running.
        if (isCancelled.exchange(true, std::memory_order_acq_rel)) {
            return;
        }
        // Every callback runs even when one throws: the token is cancelled
        // for good, so one skipped now would never run. The first failure
        // is rethrown once all have run.
        std::exception_ptr firstFailure;
        // The flag is set before the lock is taken: a Register that still saw it unset has added
        // its entry by now, and a later one sees it set and runs its callback itself.
        std::unique_lock lock(mutex);
        while (!callbacks.empty()) {
            // Moved out and erased first, since the callback may change the list while the lock is
            // released.
            auto entry = std::move(callbacks.front());
            callbacks.erase(callbacks.begin());
            runningId = entry.first;
            runningThread = std::this_thread::get_id();
            lock.unlock();
            try {
                entry.second();
            } catch (...) {
                if (!firstFailure) {
                    firstFailure = std::current_exception();
                }
            }
            lock.lock();
            runningId = 0;
            callbackDone.notify_all();
        }
        lock.unlock();
        if (firstFailure) {
            std::rethrow_exception(firstFailure);
        }
    }
};

}  // namespace detail

CancellationRegistration::CancellationRegistration(std::shared_ptr<detail::CancellationState> state, std::uint64_t id)
    : _state(std::move(state)), _id(id)
{
}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : _state(std::move(other._state)), _id(std::exchange(other._id, 0))
{
}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept
{
    if (this != &other) {
        // The old callback must be removed, or have finished, before its state and id are
        // overwritten.
        Dispose();
        _state = std::move(other._state);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

CancellationRegistration::~CancellationRegistration()
{
    Dispose();
}

void CancellationRegistration::Dispose()
{
    if (_state && _id != 0) {
        _state->Remove(_id);
    }
    _state.reset();
    _id = 0;
}

bool CancellationToken::IsCancellationRequested() const
{
    return _state && _state->isCancelled.load(std::memory_order_acquire);
}

void CancellationToken::ThrowIfCancellationRequested() const
{
    if (IsCancellationRequested()) {
        throw OperationCanceled();
    }
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const
{
    if (!_state) {
        return {};
    }
    {
        std::lock_guard lock(_state->mutex);
        if (!_state->isCancelled.load(std::memory_order_acquire)) {
            const std::uint64_t id = _state->nextId++;
            _state->callbacks.emplace_back(id, std::move(callback));
            return CancellationRegistration(_state, id);
        }
    }
    // Called after the lock is released, so the callback can use the same token without deadlock.
    callback();
    return {};
}

CancellationTokenSource::CancellationTokenSource() : _state(std::make_shared<detail::CancellationState>()) {}

CancellationTokenSource::~CancellationTokenSource()
{
    // Links first: a parent cancelled on another thread must not reach a
    // source that is going away.
    _links.clear();
}

std::unique_ptr<CancellationTokenSource> CancellationTokenSource::CreateLinked(
    const std::vector<CancellationToken>& tokens)
{
    auto source = std::make_unique<CancellationTokenSource>();
    // The callbacks hold the state weakly, so a long-lived parent token does not keep a linked
    // source's state alive.
    std::weak_ptr<detail::CancellationState> weak = source->_state;
    for (const auto& token : tokens) {
        if (!token.CanBeCanceled()) {
            continue;
        }
        // For a token that is already cancelled the callback runs right here, and the new source
        // is returned cancelled.
        source->_links.push_back(token.Register([weak] {
            if (auto state = weak.lock()) {
                state->Cancel();
            }
        }));
    }
    return source;
}

bool CancellationTokenSource::IsCancellationRequested() const
{
    return _state->isCancelled.load(std::memory_order_acquire);
}

void CancellationTokenSource::Cancel()
{
    _state->Cancel();
}

}  // namespace engine
