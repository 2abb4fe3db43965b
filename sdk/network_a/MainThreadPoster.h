// How the stand-in SDK hands work to the engine's main thread. Kept behind
// this small interface so the handle it posts through can change without
// touching the SDK.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "engine/async/MainThreadExecutor.h"

namespace sdk::network_a {

class MainThreadPoster {
public:
    virtual ~MainThreadPoster() = default;
    // Any thread. The action runs on the main thread in the next frame; after
    // Detach it is dropped.
    virtual void Post(std::function<void()> action) = 0;
    // Main thread: nothing reaches the main thread any more.
    virtual void Detach() = 0;
};

// Posts to a runtime's executor through the executor's own poster handle,
// which drops what is posted once the runtime has gone; the network also
// detaches it when it stops.
class ExecutorPoster final : public MainThreadPoster {
public:
    explicit ExecutorPoster(const engine::MainThreadExecutor& executor) : _poster(executor.Poster()) {}
    void Post(std::function<void()> action) override;
    void Detach() override;

private:
    std::mutex _mutex;
    engine::MainThreadPoster _poster;
};

}  // namespace sdk::network_a
