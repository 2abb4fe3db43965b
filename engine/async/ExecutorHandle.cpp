#include "engine/async/ExecutorHandle.h"

#include "engine/async/MainThreadExecutor.h"

namespace engine {

bool ExecutorHandle::Post(std::function<void()> action) const
{
    if (!_link) {
        return false;
    }
    // The link's lock is held while posting, so the executor cannot be torn
    // down between the check and the post.
    std::lock_guard lock(_link->mutex);
    if (_link->executor == nullptr) {
        return false;
    }
    _link->executor->Post(std::move(action));
    return true;
}

bool ExecutorHandle::IsConnected() const
{
    if (!_link) {
        return false;
    }
    std::lock_guard lock(_link->mutex);
    return _link->executor != nullptr;
}

}  // namespace engine
