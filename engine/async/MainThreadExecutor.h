// Hands work from any thread to the main thread. Posted actions run in
// posting order when the runtime drains the executor, once per frame; an
// action posted while draining runs in the next frame.
#pragma once

#include "engine/async/ExecutorHandle.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadExecutor {
public:
    MainThreadExecutor();
    ~MainThreadExecutor();
    MainThreadExecutor(const MainThreadExecutor&) = delete;
    MainThreadExecutor& operator=(const MainThreadExecutor&) = delete;

    // A handle that other threads may keep past this executor's life.
    ExecutorHandle Handle() const { return ExecutorHandle(_link); }
    // Thread-safe.
    void Post(std::function<void()> action);
    // Main thread. A failing action is logged; the others still run.
    void Drain();
    std::size_t PendingCount() const;
    // Drops what is queued (shutdown).
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _actions;
    std::shared_ptr<detail::ExecutorLink> _link;
};

}  // namespace engine
