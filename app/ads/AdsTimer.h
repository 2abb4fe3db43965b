// The cool-down between full-screen ads: after a watched ad the ads
// controller refuses every full-screen request until the timer's delay has
// run out. There is no cool-down at start.
#pragma once

#include "engine/async/Task.h"

#include <cstdint>

namespace app::ads {

class AdsTimer {
public:
    // `timeToDelay` in seconds.
    explicit AdsTimer(float timeToDelay) : _timeToDelay(timeToDelay) {}

    // Whether the last started delay has run out (true before the first).
    bool IsTimerEnd() const { return _delayTask.IsDone(); }
    // Starts a new delay of the cool-down, replacing a pending one. Nothing
    // awaits it. Main thread.
    void StartTimer();

    // The delay StartTimer takes: the seconds times 1000 in single
    // precision, as a whole number of milliseconds.
    std::int32_t DelayMilliseconds() const;

private:
    float _timeToDelay;
    // A default task counts as completed.
    engine::Task<> _delayTask;
};

}  // namespace app::ads
