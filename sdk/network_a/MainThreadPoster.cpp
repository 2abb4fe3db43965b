#include "sdk/network_a/MainThreadPoster.h"

namespace sdk::network_a {

void ExecutorPoster::Post(std::function<void()> action)
{
    engine::MainThreadPoster poster;
    {
        std::lock_guard lock(_mutex);
        poster = _poster;
    }
    // Outside the lock: a dropped action is destroyed here, and what it
    // captured may post again.
    poster.Post(std::move(action));
}

void ExecutorPoster::Detach()
{
    std::lock_guard lock(_mutex);
    _poster = {};
}

}  // namespace sdk::network_a
