/*
 * Turns pointer and wheel events into anchored positions for the content and finishes the motion
 * once per frame. UpdateBounds measures view and content in viewport space; CalculateOffset reads
 * those cached rects, so it needs fresh bounds, and its delta is relative to the position at which
 * they were measured. OnBeginDrag records a starting point, OnDrag places the content relative to
 * it, and LateUpdate samples the drag speed that carries on as inertia after the release.
 * LateUpdate also applies the spring or the clamp, then compares with a stored snapshot to decide
 * whether to raise OnValueChanged.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float& At(Vector2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}
float At(const Vector2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}
float MinOf(const Rect& r, int axis)
{
    return axis == 0 ? r.XMin() : r.YMin();
}
float SizeOf(const Rect& r, int axis)
{
    return axis == 0 ? r.width : r.height;
}

// Below this speed (content units per second) the content is at rest.
constexpr float kRestSpeed = 1.0f;

// How far content pulled `overStretch` past the edge of a view of
// `viewSize` actually moves: less and less the further it is pulled.
float RubberDelta(float overStretch, float viewSize)
{
    if (viewSize <= 0.0f) {
        return 0.0f;
    }
    // A pull of 100 on a view of 1000 gives 1 - 1/1.055, about 0.052, so the content moves some 52
    // units. The result levels off towards viewSize however far the pull goes.
    const float pulled = 1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f);
    return std::copysign(pulled * viewSize, overStretch);
}

// A critically damped spring towards `target` that reaches it in about
// `smoothTime` seconds; `velocity` carries the state between frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // This polynomial stands in for exp(-x) and stays between 0 and 1 for any positive step, so a
    // long frame does not make the spring blow up.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // No overshoot.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

}  // namespace

RectTransform* ScrollRect::Content() const
{
    return _content.Get();
}

// Dropping the snapshot makes the next LateUpdate record the new content silently instead of
// reporting the swap as a scroll.
void ScrollRect::SetContent(RectTransform* content)
{
    _content = content;
    _hasPreviousData = false;
}

RectTransform* ScrollRect::Viewport() const
{
    if (RectTransform* viewport = _viewport.Get()) {
        return viewport;
    }
    return RectTransform::Cast(&GetTransform());
}

void ScrollRect::SetViewport(RectTransform* viewport)
{
    _viewport = viewport;
    _hasPreviousData = false;
}

Vector2 ScrollRect::ContentPosition() const
{
    const RectTransform* content = Content();
    return content != nullptr ? content->AnchoredPosition() : Vector2{};
}

// Unlike SetContentAnchoredPosition, this ignores the enabled axes and does no clamping. The
// velocity is kept, so content in motion goes on from the new place.
void ScrollRect::SetContentPosition(Vector2 position)
{
    if (RectTransform* content = Content()) {
        content->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

// A disabled axis keeps its current value, so callers may pass a position computed for both axes.
// Bounds are measured again only if the content moved.
void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    RectTransform* content = Content();
    if (content == nullptr) {
        return;
    }
    const Vector2 current = content->AnchoredPosition();
    if (!_isHorizontal) {
        position.x = current.x;
    }
    if (!_isVertical) {
        position.y = current.y;
    }
    if (position != current) {
        content->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::UpdateBounds()
{
    RectTransform* viewport = Viewport();
    RectTransform* content = Content();
    _viewBounds = viewport != nullptr ? viewport->GetRect() : Rect{};
    if (viewport == nullptr || content == nullptr) {
        _contentBounds = {};
        return;
    }
    // The inverted start values let the first corner replace them. Taking the extremes of the
    // corners gives an upright box even when the content is rotated relative to the viewport.
    Vector2 min{1e30f, 1e30f};
    Vector2 max{-1e30f, -1e30f};
    for (const Vector3& corner : content->GetWorldCorners()) {
        const Vector3 local = viewport->InverseTransformPoint(corner);
        min = {std::min(min.x, local.x), std::min(min.y, local.y)};
        max = {std::max(max.x, local.x), std::max(max.y, local.y)};
    }
    // Content smaller than the view behaves as if it filled the view,
    // placed about its pivot, so that short content rests where its pivot
    // says (a top pivot keeps a short list at the top).
    Vector2 size = max - min;
    Vector2 centre = (min + max) * 0.5f;
    const Vector2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = SizeOf(_viewBounds, axis) - At(size, axis);
        if (excess > 0.0f) {
            // For a view from 0 to 600 and content from 400 to 600 with a top pivot, the excess is
            // 400 and the centre goes from 500 to 300. The widened box then covers 0 to 600
            // exactly, so no offset pulls the short content away from the top.
            At(centre, axis) -= excess * (At(pivot, axis) - 0.5f);
            At(size, axis) = SizeOf(_viewBounds, axis);
        }
    }
    _contentBounds = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
}

// Disabled axes report zero, so they neither spring nor clamp. Uses the cached bounds and does not
// refresh them.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const
{
    Vector2 offset;
    if (_movementType == ScrollMovementType::Unrestricted) {
        return offset;
    }
    const bool isEnabled[2] = {_isHorizontal, _isVertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!isEnabled[axis]) {
            continue;
        }
        const float contentMin = MinOf(_contentBounds, axis) + At(delta, axis);
        const float contentMax = contentMin + SizeOf(_contentBounds, axis);
        const float viewMin = MinOf(_viewBounds, axis);
        const float viewMax = viewMin + SizeOf(_viewBounds, axis);
        const float minOffset = viewMin - contentMin;
        const float maxOffset = viewMax - contentMax;
        // A negative minOffset means a gap at the low edge: content starting at 50 in a view
        // starting at 0 must go back by -50. A positive maxOffset is the same gap at the high
        // edge. The small tolerance keeps rounding errors from counting as an overrun.
        if (minOffset < -0.001f) {
            At(offset, axis) = minOffset;
        } else if (maxOffset > 0.001f) {
            At(offset, axis) = maxOffset;
        }
    }
    return offset;
}

Vector2 ScrollRect::NormalizedPosition()
{
    UpdateBounds();
    Vector2 result;
    for (int axis = 0; axis < 2; ++axis) {
        const float contentMin = MinOf(_contentBounds, axis);
        const float viewMin = MinOf(_viewBounds, axis);
        const float hidden = SizeOf(_contentBounds, axis) - SizeOf(_viewBounds, axis);
        if (hidden <= 0.0f) {
            // With nothing hidden there is no range to divide by, so the answer is just one end or
            // the other.
            At(result, axis) = viewMin > contentMin ? 1.0f : 0.0f;
        } else {
            // With a view from 0 to 600 and content from -300 to 700, 400 units are hidden and the
            // result is 300 / 400 = 0.75. It is not clamped, so content pulled past an edge gives
            // values below 0 or above 1.
            At(result, axis) = (viewMin - contentMin) / hidden;
        }
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(Vector2 value)
{
    // The axes are set one after the other, and the second call measures the bounds again after
    // the first has moved the content.
    SetNormalizedAlong(0, value.x);
    SetNormalizedAlong(1, value.y);
}

void ScrollRect::SetNormalizedAlong(int axis, float value)
{
    RectTransform* content = Content();
    if (content == nullptr) {
        return;
    }
    UpdateBounds();
    const float hidden = SizeOf(_contentBounds, axis) - SizeOf(_viewBounds, axis);
    // Inverts NormalizedPosition: with 400 hidden and a view starting at 0, the value 0.25 wants
    // the content to start at -100. If it starts at -300 now, the anchored position grows by 200.
    const float wantedMin = MinOf(_viewBounds, axis) - value * hidden;
    Vector2 position = content->AnchoredPosition();
    const float target = At(position, axis) + wantedMin - MinOf(_contentBounds, axis);
    // Differences up to 0.01 are ignored, which also leaves the velocity alone. A real jump stops
    // motion on this axis so that inertia does not carry the content off the requested place.
    if (std::fabs(At(position, axis) - target) > 0.01f) {
        At(position, axis) = target;
        content->SetAnchoredPosition(position);
        At(_velocity, axis) = 0.0f;
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& /*eventData*/)
{
    // A touch on moving content catches it.
    _velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData)
{
    RectTransform* viewport = Viewport();
    if (viewport == nullptr || Content() == nullptr) {
        return;
    }
    UpdateBounds();
    _pointerStartLocal = {};
    viewport->ScreenPointToLocal(eventData.position, _pointerStartLocal);
    // Pointer and content starts are stored as a pair, since OnDrag applies the pointer's total
    // travel to this position.
    _contentStartPosition = Content()->AnchoredPosition();
    _isDragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData)
{
    RectTransform* viewport = Viewport();
    RectTransform* content = Content();
    Vector2 local;
    if (!_isDragging || viewport == nullptr || content == nullptr ||
        !viewport->ScreenPointToLocal(eventData.position, local)) {
        return;
    }
    UpdateBounds();
    // Working from the start of the drag rather than the last event keeps the rubber pull from
    // compounding, and brings the content back under the pointer when it returns inside the edge.
    Vector2 position = _contentStartPosition + (local - _pointerStartLocal);
    // Past an edge, clamped content stops there and elastic content follows
    // the pointer less and less.
    const Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
    position += offset;
    if (_movementType == ScrollMovementType::Elastic) {
        for (int axis = 0; axis < 2; ++axis) {
            if (At(offset, axis) != 0.0f) {
                // The full offset has just put the content on the edge; taking away its damped
                // size lets it out again by that smaller amount. This needs the undamped offset,
                // which is why the position is corrected first.
                At(position, axis) -= RubberDelta(At(offset, axis), SizeOf(_viewBounds, axis));
            }
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& /*eventData*/)
{
    _isDragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData)
{
    RectTransform* content = Content();
    // The wheel is ignored during a drag, because the next OnDrag would overwrite its movement
    // from the stored start.
    if (content == nullptr || _isDragging) {
        return;
    }
    UpdateBounds();
    // The wheel turned down (negative) shows what lies below: the content
    // moves up; turned right it shows what lies to the right.
    Vector2 delta{-eventData.scrollDelta.x, -eventData.scrollDelta.y};
    // With only one axis enabled, the other wheel direction drives it if it is the stronger one.
    // The sign is not flipped here: turning down by 1 gives delta.x of -1, which moves the content
    // left and shows what lies to the right.
    if (_isHorizontal && !_isVertical && std::fabs(eventData.scrollDelta.y) > std::fabs(eventData.scrollDelta.x)) {
        delta.x = eventData.scrollDelta.y;
    }
    if (_isVertical && !_isHorizontal && std::fabs(eventData.scrollDelta.x) > std::fabs(eventData.scrollDelta.y)) {
        delta.y = eventData.scrollDelta.x;
    }
    Vector2 position = content->AnchoredPosition() + delta * _scrollSensitivity;
    // The whole offset is applied for elastic content too, so the wheel stops at the ends without
    // a rubber pull. Unrestricted content gets a zero offset and can go beyond them.
    position += CalculateOffset(position - content->AnchoredPosition());
    _velocity = {};
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEnable()
{
    // Changes made while disabled are taken as the new baseline and raise no event.
    _hasPreviousData = false;
}

void ScrollRect::OnDisable()
{
    _isDragging = false;
    _velocity = {};
}

void ScrollRect::LateUpdate()
{
    RectTransform* content = Content();
    if (content == nullptr) {
        return;
    }
    UpdateBounds();
    const float deltaTime = Time::UnscaledDeltaTime();
    // Measured before this frame's motion, so it tells whether the content already lies past an
    // edge and picks the spring over inertia for that axis.
    const Vector2 offset = CalculateOffset({});
    if (deltaTime > 0.0f && !_isDragging && (offset != Vector2{} || _velocity != Vector2{})) {
        Vector2 position = content->AnchoredPosition();
        // Motion of less than half a pixel a frame is not seen; it only
        // keeps the screen busy.
        const float halfPixel = HalfPixel();
        for (int axis = 0; axis < 2; ++axis) {
            float& speed = At(_velocity, axis);
            if (_movementType == ScrollMovementType::Elastic && At(offset, axis) != 0.0f) {
                const float target = At(position, axis) + At(offset, axis);
                // The spring takes over the velocity left by a throw, so content crossing an edge
                // at speed slows down smoothly before it returns.
                At(position, axis) = SmoothDamp(At(position, axis), target, speed, _elasticity, deltaTime);
                if (std::fabs(target - At(position, axis)) < halfPixel) {
                    At(position, axis) = target;
                    speed = 0.0f;
                }
            } else if (_hasInertia) {
                // The power makes the decay independent of the frame rate: at rate 0.135, a speed
                // of 1000 falls to about 967 after 1/60 second and to 135 after a full second.
                speed *= std::pow(_decelerationRate, deltaTime);
                // With a half pixel of 0.5 units and 60 frames a second, this stops anything
                // slower than 30 units per second.
                if (std::fabs(speed * deltaTime) < halfPixel) {
                    speed = 0.0f;
                }
                At(position, axis) += speed * deltaTime;
            } else {
                speed = 0.0f;
            }
            if (std::fabs(speed) < kRestSpeed) {
                speed = 0.0f;
            }
        }
        if (_movementType == ScrollMovementType::Clamped) {
            // The bounds still describe the content before this frame's move, so the delta must be
            // taken from its current anchored position.
            const Vector2 clamp = CalculateOffset(position - content->AnchoredPosition());
            position += clamp;
            // Content held at an edge is at rest along that axis.
            for (int axis = 0; axis < 2; ++axis) {
                if (At(clamp, axis) != 0.0f) {
                    At(_velocity, axis) = 0.0f;
                }
            }
        }
        SetContentAnchoredPosition(position);
    }
    if (deltaTime > 0.0f && _isDragging && _hasInertia) {
        const Vector2 dragVelocity = (content->AnchoredPosition() - _previousPosition) / deltaTime;
        // At 60 frames a second each frame moves the velocity one sixth of the way to the latest
        // drag speed. This evens out jerky input, and holding the pointer still before release
        // lets the speed die away. It must run before UpdatePreviousData replaces
        // _previousPosition.
        _velocity = Vector2::Lerp(_velocity, dragVelocity, std::min(1.0f, deltaTime * 10.0f));
    }
    if (!_hasPreviousData || _viewBounds != _previousViewBounds || _contentBounds != _previousContentBounds ||
        content->AnchoredPosition() != _previousPosition) {
        const bool isFirst = !_hasPreviousData;
        // The snapshot is stored before the event is raised, so a listener that moves the content
        // is noticed on the next LateUpdate.
        UpdatePreviousData();
        if (!isFirst) {
            OnValueChanged.Invoke(NormalizedPosition());
        }
    }
}

float ScrollRect::HalfPixel() const
{
    const RectTransform* content = Content();
    const Camera* camera = Canvas::CameraFor(GetGameObject());
    if (content == nullptr || camera == nullptr || camera->WorldUnitsPerPixel() <= 0.0f) {
        // Zero turns off the half-pixel cut-offs in LateUpdate, leaving kRestSpeed to end the
        // motion.
        return 0.0f;
    }
    // The content moves in its parent's space.
    const GameObject* parent = content->GetGameObject().Parent();
    const float worldPerUnit =
        parent != nullptr ? parent->GetTransform().LocalToWorldMatrix().MultiplyVector({0.0f, 1.0f, 0.0f}).Magnitude()
                          : 1.0f;
    // If one unit is 0.01 world units and a pixel is 0.02, there are 0.5 pixels per unit and half
    // a pixel is 1 unit.
    const float pixelsPerUnit = worldPerUnit / camera->WorldUnitsPerPixel();
    return pixelsPerUnit > 0.0f ? 0.5f / pixelsPerUnit : 0.0f;
}

void ScrollRect::UpdatePreviousData()
{
    const RectTransform* content = Content();
    _previousPosition = content != nullptr ? content->AnchoredPosition() : Vector2{};
    _previousViewBounds = _viewBounds;
    _previousContentBounds = _contentBounds;
    _hasPreviousData = true;
}

void ScrollRect::Fields(FieldVisitor& visitor)
{
    visitor.Field("content", _content);
    visitor.Field("viewport", _viewport);
    visitor.Field("horizontal", _isHorizontal);
    visitor.Field("vertical", _isVertical);
    visitor.Field("movementType", _movementType);
    visitor.Field("elasticity", _elasticity);
    visitor.Field("inertia", _hasInertia);
    visitor.Field("decelerationRate", _decelerationRate);
    visitor.Field("scrollSensitivity", _scrollSensitivity);
}

}  // namespace engine
