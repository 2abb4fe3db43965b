#include "app/ads/AdsTimer.h"

#include "engine/async/Awaitables.h"

#include <cmath>
#include <limits>

namespace app::ads {
namespace {

// NOTE: the cool-down runs on the unscaled clock. An interstitial stops the
// game clock while it is up, and a timer on the scaled clock would also
// stand still whenever anything else set the time scale to 0.
engine::Task<> Delay(std::int32_t milliseconds)
{
    co_await engine::Delay(milliseconds, {}, engine::DelayClock::Real);
}

}  // namespace

std::int32_t AdsTimer::DelayMilliseconds() const
{
    const float milliseconds = _timeToDelay * 1000.0f;
    // The settings are checked when they load; this guards a value set in
    // code, so that a bad one means no cool-down instead of undefined
    // behaviour in the conversion.
    if (!std::isfinite(milliseconds) || milliseconds <= 0.0f) {
        return 0;
    }
    if (milliseconds >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(milliseconds);
}

void AdsTimer::StartTimer()
{
    _delayTask = Delay(DelayMilliseconds());
}

}  // namespace app::ads
