// A copyable handle through which any thread posts to a main-thread
// executor. It stays safe after the executor (and its runtime) is gone:
// posting then drops the action and reports false. Service stand-ins whose
// threads call back keep one of these instead of a reference.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace engine {

class MainThreadExecutor;

namespace detail {
struct ExecutorLink {
    std::mutex mutex;
    MainThreadExecutor* executor = nullptr;
};
}  // namespace detail

class ExecutorHandle {
public:
    // A handle that posts nowhere.
    ExecutorHandle() = default;

    // Thread-safe. False when the executor has gone (or there never was one).
    bool Post(std::function<void()> action) const;
    bool IsConnected() const;

private:
    friend class MainThreadExecutor;
    explicit ExecutorHandle(std::shared_ptr<detail::ExecutorLink> link) : _link(std::move(link)) {}

    std::shared_ptr<detail::ExecutorLink> _link;
};

}  // namespace engine
