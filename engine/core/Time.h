// Frame time: scaled and unscaled deltas, the game clock, real time since
// start and the global time scale, advanced once per frame by the runtime
// from either the real steady clock or a simulated fixed-step clock.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

enum class ClockMode { Real, Simulated };

class TimeState {
public:
    explicit TimeState(ClockMode mode = ClockMode::Simulated, double step = 1.0 / 60.0);

    // Moves time on by one frame. In simulated mode the frame lasts exactly
    // the step, and the clocks are the frame count times the step (since the
    // last change of step or scale), not a running sum, so that N frames at
    // step s read exactly N*s; in real mode it lasts as long as the wall
    // clock says, capped so that a stall (a debugger, a suspended laptop) is
    // one long frame and not a jump of minutes.
    void Advance();

    ClockMode Mode() const { return _mode; }
    double Step() const { return _step; }
    void SetStep(double step);

    float DeltaTime() const { return static_cast<float>(_deltaTime); }
    float UnscaledDeltaTime() const { return static_cast<float>(_unscaledDeltaTime); }
    // Scaled seconds since start (the game clock).
    double GameTime() const { return _gameTime; }
    // Unscaled seconds since start: wall-clock time in real mode, the sum of
    // the steps in simulated mode.
    double RealtimeSinceStartup() const { return _realTime; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale);
    std::int64_t FrameCount() const { return _frameCount; }

private:
    void StartSegment();

    ClockMode _mode;
    double _step;
    std::chrono::steady_clock::time_point _lastTick;
    double _deltaTime = 0.0;
    double _unscaledDeltaTime = 0.0;
    double _gameTime = 0.0;
    double _realTime = 0.0;
    float _timeScale = 1.0f;
    std::int64_t _frameCount = 0;
    // Simulated mode: the clocks when step or scale last changed, and the
    // frames run since.
    double _segmentRealTime = 0.0;
    double _segmentGameTime = 0.0;
    std::int64_t _segmentFrames = 0;
};

// Static view of the current runtime's time, for components.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double GameTime();
    static double RealtimeSinceStartup();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static std::int64_t FrameCount();
    static ClockMode Mode();
};

}  // namespace engine
