#include "engine/core/MainThread.h"

#include <atomic>

namespace engine::MainThread {
namespace {
std::atomic<std::thread::id> g_mainThread{};
}

void Bind()
{
    g_mainThread.store(std::this_thread::get_id(), std::memory_order_release);
}

bool IsMainThread()
{
    const auto id = g_mainThread.load(std::memory_order_acquire);
    // Before any runtime exists every thread counts as main: plain unit tests
    // of value types need no runtime.
    return id == std::thread::id{} || id == std::this_thread::get_id();
}

}  // namespace engine::MainThread
