/*
 * Numbers subscriptions across all events, from any thread.
 */
#include "engine/core/Event.h"

#include <atomic>

namespace engine::detail {

std::uint64_t NextSubscriptionId()
{
    // Starts at 1; zero means none.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine::detail
