#include "engine/async/MainThreadExecutor.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace engine {

MainThreadExecutor::MainThreadExecutor() : _link(std::make_shared<detail::ExecutorLink>())
{
    _link->executor = this;
}

MainThreadExecutor::~MainThreadExecutor()
{
    std::lock_guard lock(_link->mutex);
    _link->executor = nullptr;
}

void MainThreadExecutor::Post(std::function<void()> action)
{
    std::lock_guard lock(_mutex);
    _actions.push_back(std::move(action));
}

void MainThreadExecutor::Drain()
{
    ENGINE_ASSERT_MAIN_THREAD();
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(_mutex);
        actions.swap(_actions);
    }
    for (auto& action : actions) {
        try {
            action();
        } catch (const std::exception& error) {
            Log::Exception(error);
        } catch (...) {
            Log::Exception("unknown", "a non-standard exception escaped a posted action");
        }
    }
}

std::size_t MainThreadExecutor::PendingCount() const
{
    std::lock_guard lock(_mutex);
    return _actions.size();
}

void MainThreadExecutor::Clear()
{
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(_mutex);
    dropped.swap(_actions);
}

}  // namespace engine
