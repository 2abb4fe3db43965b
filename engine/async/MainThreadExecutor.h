// Hands work from any thread to the main thread. Posted actions run in
// posting order when the runtime drains the executor, once per frame; an
// action posted while draining runs in the next frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadExecutor {
public:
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
};

}  // namespace engine
