/*
 * Drives a percent read-out from elapsed game time. Awake replaces unusable field values before it
 * starts the SphereAnimation loop, which passes the time since its start to Show until the
 * duration is used up.
 */
#include "app/delivery/LoadBar.h"

#include "engine/async/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

namespace app {
namespace {

constexpr float kDefaultDuration = 4.0f;
constexpr float kDefaultDelay = 0.1f;
// Template values beyond these are mistakes, not slow indicators.
constexpr float kLongestDuration = 3600.0f;

// `value` when it is finite and in (low, high]; otherwise the default, with
// a line naming the object and the field.
float Checked(const engine::GameObject& object, const char* field, float value, float low, float high, float fallback)
{
    // The lower bound is exclusive because Show divides by the duration; a zero there must end in
    // the fallback.
    if (std::isfinite(value) && value > low && value <= high) {
        return value;
    }
    engine::Log::ErrorFormat("LoadBar on '{}': {} {} is out of range ({} to {}); using {}", object.Name(), field, value,
                             low, high, fallback);
    return fallback;
}

}  // namespace

void LoadBar::Awake()
{
    _timeDuration = Checked(GetGameObject(), "_timeDuration", _timeDuration, 0.0f, kLongestDuration, kDefaultDuration);
    _delayUpdate = Checked(GetGameObject(), "_delayUpdate", _delayUpdate, 0.0f, kLongestDuration, kDefaultDelay);
    SphereAnimation().Forget();
}

engine::Task<> LoadBar::SphereAnimation()
{
    const engine::CancellationToken token = DestroyToken();
    const double start = engine::Time::GameTime();
    while (true) {
        // Measured from the start rather than summed from the delays, so late wake-ups do not add
        // up.
        const double elapsed = engine::Time::GameTime() - start;
        Show(elapsed);
        if (static_cast<double>(_timeDuration) - elapsed <= 0.0) {
            // Show has already written 100 percent; the flag follows one frame later.
            co_await engine::NextFrame(token);
            _isFinished = true;
            co_return;
        }
        // A long delay can overshoot the end: duration 4 and delay 3 give passes near 0, 3 and 6
        // seconds, showing 0, 75 and 100.
        co_await engine::DelaySeconds(_delayUpdate, token);
    }
}

void LoadBar::Show(double elapsed)
{
    // The clamp absorbs that overshoot. The fill below uses the unrounded value: 0.13 of 4 seconds
    // fills 0.0325 while the label reads 3%.
    const double percent = std::clamp(elapsed / _timeDuration * 100.0, 0.0, 100.0);
    _percent = static_cast<int>(std::lround(percent));
    if (engine::Image* image = _image.Get()) {
        image->SetFillAmount(static_cast<float>(percent * 0.01));
    }
    if (engine::TextLabel* text = _text.Get()) {
        text->SetText(fmt::format("{:.0f}%", percent));
    }
}

void LoadBar::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("_text", _text);
    visitor.Field("_timeDuration", _timeDuration);
    visitor.Field("_delayUpdate", _delayUpdate);
    visitor.Field("_image", _image);
}

}  // namespace app
