#include "sdk/network_a/MainThreadPoster.h"

#include "engine/async/MainThreadExecutor.h"

namespace sdk::network_a {

void ExecutorPoster::Post(std::function<void()> action)
{
    std::lock_guard lock(_mutex);
    if (_executor != nullptr) {
        _executor->Post(std::move(action));
    }
}

void ExecutorPoster::Detach()
{
    std::lock_guard lock(_mutex);
    _executor = nullptr;
}

}  // namespace sdk::network_a
