// One animated value: a float through a getter and a setter, or the world x
// position of a transform. Linear easing. The start value is read when the
// tween starts, at its sequence's first update, not when it is made.
#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <memory>

namespace engine {

class Transform;

class Tween {
public:
    explicit Tween(float duration) : _duration(duration < 0.0f ? 0.0f : duration) {}
    virtual ~Tween() = default;

    float Duration() const { return _duration; }
    // Whether its target still exists; a sequence whose target is gone is
    // killed without completing.
    virtual bool IsTargetAlive() const { return true; }
    // Reads the start value.
    virtual void Begin() = 0;
    // Sets the value for linear progress 0..1.
    virtual void Apply(float progress) = 0;

private:
    float _duration;
};

class FloatTween final : public Tween {
public:
    FloatTween(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
    void Begin() override;
    void Apply(float progress) override;

private:
    std::function<float()> _getter;
    std::function<void(float)> _setter;
    float _start = 0.0f;
    float _end;
};

class MoveXTween final : public Tween {
public:
    MoveXTween(Transform& target, float endX, float duration, bool isSnapping);
    bool IsTargetAlive() const override;
    void Begin() override;
    void Apply(float progress) override;

private:
    Ref<Transform> _target;
    float _start = 0.0f;
    float _end;
    bool _isSnapping;
};

}  // namespace engine
