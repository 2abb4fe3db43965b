#include "engine/tween/Sequence.h"

#include "engine/core/CoreContext.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>

namespace engine {
namespace detail {
namespace {
// A sequence is complete once its elapsed time is within this of its
// duration. Frame deltas arrive as floats (1/60 is not exact), so without it
// a one-second sequence at 60 fps could need a 61st update.
constexpr double kCompletionSlack = 1e-5;
}  // namespace

struct SequenceState {
    std::vector<std::unique_ptr<Tween>> tweens;
    std::vector<std::function<void()>> killCallbacks;
    double elapsed = 0.0;   // summed in double: a float sum drifts
    std::size_t begun = 0;  // tweens whose Begin has run
    bool isKilled = false;
    bool isPlaying = true;

    float Duration() const
    {
        float total = 0.0f;
        for (const auto& tween : tweens) {
            total += tween->Duration();
        }
        return total;
    }

    bool IsTargetAlive() const
    {
        return std::all_of(tweens.begin(), tweens.end(), [](const auto& t) { return t->IsTargetAlive(); });
    }

    // Sets every tween for the current elapsed time, beginning those that
    // the time has reached.
    void ApplyAt(float time)
    {
        float offset = 0.0f;
        for (std::size_t i = 0; i < tweens.size(); ++i) {
            Tween& tween = *tweens[i];
            if (time < offset && i >= begun) {
                break;
            }
            if (i >= begun) {
                tween.Begin();
                begun = i + 1;
            }
            const float local = time - offset;
            const float progress = tween.Duration() <= 0.0f ? 1.0f : math::Clamp01(local / tween.Duration());
            tween.Apply(progress);
            offset += tween.Duration();
        }
    }

    void RunKillCallbacks()
    {
        // Taken out first: a callback that adds another or kills again
        // changes nothing.
        auto callbacks = std::move(killCallbacks);
        killCallbacks.clear();
        for (auto& callback : callbacks) {
            try {
                callback();
            } catch (const std::exception& error) {
                Log::Exception(error);
            } catch (...) {
                Log::Exception("unknown", "a non-standard exception escaped a tween kill callback");
            }
        }
    }

    void Kill(KillMode mode)
    {
        if (isKilled) {
            return;
        }
        isKilled = true;
        if (mode == KillMode::Complete && IsTargetAlive()) {
            ApplyAt(Duration());
        }
        RunKillCallbacks();
    }
};

}  // namespace detail

Sequence& Sequence::Append(std::unique_ptr<Tween> tween)
{
    if (_state && !_state->isKilled && tween) {
        _state->tweens.push_back(std::move(tween));
    }
    return *this;
}

Sequence& Sequence::OnKill(std::function<void()> callback)
{
    if (_state && !_state->isKilled && callback) {
        _state->killCallbacks.push_back(std::move(callback));
    }
    return *this;
}

void Sequence::Kill(KillMode mode)
{
    if (_state) {
        // Hold the state across the callbacks, which may drop the last handle.
        auto keep = _state;
        keep->Kill(mode);
    }
}

bool Sequence::IsAlive() const
{
    return _state && !_state->isKilled;
}
bool Sequence::IsPlaying() const
{
    return IsAlive() && _state->isPlaying;
}
float Sequence::Duration() const
{
    return _state ? _state->Duration() : 0.0f;
}
float Sequence::Elapsed() const
{
    return _state ? static_cast<float>(_state->elapsed) : 0.0f;
}

TweenManager::~TweenManager()
{
    KillAll();
}

Sequence TweenManager::CreateSequence()
{
    auto state = std::make_shared<detail::SequenceState>();
    _sequences.push_back(state);
    return Sequence(state);
}

void TweenManager::Update(float deltaTime)
{
    const auto running = _sequences;  // sequences made during the update wait for the next one
    for (const auto& state : running) {
        if (state->isKilled || !state->isPlaying) {
            continue;
        }
        if (!state->IsTargetAlive()) {
            state->Kill(KillMode::Stop);
            continue;
        }
        state->elapsed += static_cast<double>(deltaTime);
        const float duration = state->Duration();
        if (state->elapsed + detail::kCompletionSlack >= static_cast<double>(duration)) {
            state->elapsed = duration;
            state->Kill(KillMode::Complete);
        } else {
            state->ApplyAt(static_cast<float>(state->elapsed));
        }
    }
    std::erase_if(_sequences, [](const auto& state) { return state->isKilled; });
}

void TweenManager::KillAll()
{
    auto all = std::move(_sequences);
    _sequences.clear();
    for (const auto& state : all) {
        state->Kill(KillMode::Stop);
    }
}

std::size_t TweenManager::AliveCount() const
{
    return static_cast<std::size_t>(
        std::count_if(_sequences.begin(), _sequences.end(), [](const auto& s) { return !s->isKilled; }));
}

namespace Tweens {

Sequence CreateSequence()
{
    return CoreContext::ActiveTweens().CreateSequence();
}

std::unique_ptr<Tween> To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                          float duration)
{
    return std::make_unique<FloatTween>(std::move(getter), std::move(setter), endValue, duration);
}

std::unique_ptr<Tween> MoveX(Transform& target, float endX, float duration, bool isSnapping)
{
    return std::make_unique<MoveXTween>(target, endX, duration, isSnapping);
}

}  // namespace Tweens
}  // namespace engine
