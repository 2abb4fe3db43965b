#include "engine/core/Time.h"

#include "engine/core/Assert.h"
#include "engine/core/Runtime.h"

#include <algorithm>

namespace engine {
namespace {
constexpr double kMaxRealFrame = 0.25;
}

TimeState::TimeState(ClockMode mode, double step) : _mode(mode), _step(step), _lastTick(std::chrono::steady_clock::now())
{
    ENGINE_ASSERT(step > 0.0, "time step must be positive");
}

void TimeState::SetStep(double step)
{
    ENGINE_ASSERT(step > 0.0, "time step must be positive");
    _step = step;
}

void TimeState::Advance()
{
    double unscaled = _step;
    if (_mode == ClockMode::Real) {
        const auto now = std::chrono::steady_clock::now();
        unscaled = std::chrono::duration<double>(now - _lastTick).count();
        _lastTick = now;
        unscaled = std::clamp(unscaled, 0.0, kMaxRealFrame);
    }
    _unscaledDeltaTime = unscaled;
    _deltaTime = unscaled * static_cast<double>(_timeScale);
    _realTime += unscaled;
    _gameTime += _deltaTime;
    ++_frameCount;
}

void TimeState::SetTimeScale(float scale) { _timeScale = std::max(0.0f, scale); }

float Time::DeltaTime() { return Runtime::Current().GetTime().DeltaTime(); }
float Time::UnscaledDeltaTime() { return Runtime::Current().GetTime().UnscaledDeltaTime(); }
double Time::GameTime() { return Runtime::Current().GetTime().GameTime(); }
double Time::RealtimeSinceStartup() { return Runtime::Current().GetTime().RealtimeSinceStartup(); }
float Time::TimeScale() { return Runtime::Current().GetTime().TimeScale(); }
void Time::SetTimeScale(float scale) { Runtime::Current().GetTime().SetTimeScale(scale); }
std::int64_t Time::FrameCount() { return Runtime::Current().GetTime().FrameCount(); }

}  // namespace engine
