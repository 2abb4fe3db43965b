/*
 * Interpolates linearly from a start value to an end value. Begin captures the start once and must
 * run before the first Apply, which computes every value from that start, so calls do not
 * accumulate error.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace engine {

FloatTween::FloatTween(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration)
    : Tween(duration), _getter(std::move(getter)), _setter(std::move(setter)), _end(endValue)
{
}

void FloatTween::Begin()
{
    _start = _getter();
}

void FloatTween::Apply(float progress)
{
    _setter(math::Lerp(_start, _end, progress));
}

MoveXTween::MoveXTween(Transform& target, float endX, float duration, bool isSnapping)
    : Tween(duration), _target(&target), _end(endX), _isSnapping(isSnapping)
{
}

bool MoveXTween::IsTargetAlive() const
{
    return static_cast<bool>(_target);
}

void MoveXTween::Begin()
{
    if (Transform* target = _target.Get()) {
        _start = target->Position().x;
    }
}

void MoveXTween::Apply(float progress)
{
    Transform* target = _target.Get();
    if (target == nullptr) {
        return;
    }
    // Read afresh on each call, so y and z changes made elsewhere during the tween survive.
    Vector3 position = target->Position();
    position.x = math::Lerp(_start, _end, progress);
    // Halves round away from zero: 2.5 becomes 3.
    if (_isSnapping) {
        position.x = std::round(position.x);
    }
    target->SetPosition(position);
}

}  // namespace engine
