// The exponential back-off that an ad unit waits on before it retries a
// failed load: 2^min(MaxRetryAttempt, attempt) seconds, the attempt counting
// the waits since the last successful load. The maximum caps the delay, not
// the number of retries.
#pragma once

#include "engine/async/Task.h"
#include "engine/core/CancellationToken.h"

#include <cstdint>

namespace app::ads {

class RequestRetryDelayer {
public:
    explicit RequestRetryDelayer(std::int32_t maxRetryAttempt = 6) : MaxRetryAttempt(maxRetryAttempt) {}

    // Counts one more attempt, then completes after its delay on the
    // unscaled clock (a full-screen ad stops the game clock while it shows,
    // and the retry must not stop with it). Main thread.
    engine::Task<> Wait(engine::CancellationToken token = {});
    // Back to the first delay; called on every successful load.
    void Reset() { _retryAttempt = 0; }

    // The delay the next Wait will take, in milliseconds.
    std::int32_t NextDelayMilliseconds() const;

    std::int32_t MaxRetryAttempt;

private:
    std::int32_t _retryAttempt = 0;
};

}  // namespace app::ads
