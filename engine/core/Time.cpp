/*
 * Advances the frame clocks and forwards the static Time calls to the active runtime's TimeState.
 * Simulated mode computes the clocks from a segment's start values and frame count; real mode adds
 * up measured, capped frame lengths. Changing step or scale starts a new segment.
 */
#include "engine/core/Time.h"

#include "engine/core/Assert.h"
#include "engine/core/CoreContext.h"

#include <algorithm>

namespace engine {
namespace {
constexpr double kMaxRealFrame = 0.25;
}

TimeState::TimeState(ClockMode mode, double step)
    : _mode(mode), _step(step), _lastTick(std::chrono::steady_clock::now())
{
    ENGINE_ASSERT(step > 0.0, "time step must be positive");
}

void TimeState::SetStep(double step)
{
    ENGINE_ASSERT(step > 0.0, "time step must be positive");
    // Without a new segment, frames already run would be counted at the new step: 60 frames at
    // 1/60 would turn from 1 s into 2 s at 1/30.
    StartSegment();
    _step = step;
}

void TimeState::StartSegment()
{
    _segmentRealTime = _realTime;
    _segmentGameTime = _gameTime;
    _segmentFrames = 0;
}

void TimeState::Advance()
{
    ++_frameCount;
    const double scale = static_cast<double>(_timeScale);
    if (_mode == ClockMode::Simulated) {
        ++_segmentFrames;
        const double elapsed = static_cast<double>(_segmentFrames) * _step;
        _unscaledDeltaTime = _step;
        _deltaTime = _step * scale;
        _realTime = _segmentRealTime + elapsed;
        _gameTime = _segmentGameTime + elapsed * scale;
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // A stall of 2 s counts as 0.25 s. The rest is dropped, not carried over, because _lastTick
    // moves to now.
    const double unscaled = std::clamp(std::chrono::duration<double>(now - _lastTick).count(), 0.0, kMaxRealFrame);
    _lastTick = now;
    _unscaledDeltaTime = unscaled;
    _deltaTime = unscaled * scale;
    _realTime += unscaled;
    _gameTime += _deltaTime;
}

void TimeState::SetTimeScale(float scale)
{
    StartSegment();
    // Negative scales become 0, which stops the game clock while real time runs on.
    _timeScale = std::max(0.0f, scale);
}

namespace {
TimeState& Current()
{
    TimeState* time = CoreContext::ActiveTime();
    ENGINE_ASSERT(time != nullptr, "no engine runtime exists");
    return *time;
}
}  // namespace

float Time::DeltaTime()
{
    return Current().DeltaTime();
}
float Time::UnscaledDeltaTime()
{
    return Current().UnscaledDeltaTime();
}
double Time::GameTime()
{
    return Current().GameTime();
}
double Time::RealtimeSinceStartup()
{
    return Current().RealtimeSinceStartup();
}
float Time::TimeScale()
{
    return Current().TimeScale();
}
void Time::SetTimeScale(float scale)
{
    Current().SetTimeScale(scale);
}
std::int64_t Time::FrameCount()
{
    return Current().FrameCount();
}
ClockMode Time::Mode()
{
    return Current().Mode();
}

}  // namespace engine
