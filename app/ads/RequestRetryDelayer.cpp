/*
 * Turns the count of waits into a doubling delay, then sleeps for it.
 */
#include "app/ads/RequestRetryDelayer.h"

#include "engine/async/Awaitables.h"

#include <algorithm>
#include <cmath>

namespace app::ads {
namespace {

std::int32_t DelayFor(std::int32_t attempt, std::int32_t maxAttempt)
{
    // 2^30 s would not fit the milliseconds; no sensible maximum comes near.
    const std::int32_t exponent = std::clamp(std::min(maxAttempt, attempt), 0, 20);
    // With a maximum of 6 the waits last 2, 4, 8, 16, 32 and 64 seconds, then stay at 64.
    return static_cast<std::int32_t>(std::pow(2.0, exponent) * 1000.0);
}

}  // namespace

std::int32_t RequestRetryDelayer::NextDelayMilliseconds() const
{
    return DelayFor(_retryAttempt + 1, MaxRetryAttempt);
}

engine::Task<> RequestRetryDelayer::Wait(engine::CancellationToken token)
{
    // Read before the increment, because NextDelayMilliseconds already adds one.
    const std::int32_t delay = NextDelayMilliseconds();
    ++_retryAttempt;
    co_await engine::Delay(delay, token, engine::DelayClock::Real);
}

}  // namespace app::ads
