// A scroll view: dragging moves a content rect behind a viewport, along the
// enabled axes. After release the content keeps its velocity (inertia,
// decaying by the deceleration rate per second) and, depending on the
// movement type, may leave the viewport freely (Unrestricted), springs back
// over time with a rubber-band pull while dragged past the edge (Elastic),
// or never leaves it (Clamped). The movement runs in LateUpdate, on unscaled
// time.
//
// Bounds are compared in the viewport's local space; the content's anchored
// position is taken to be in the same units, which holds when the content is
// a child of the viewport (or of a rect with the same scale).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/EventHandlers.h"

#include <string_view>

namespace engine {

class RectTransform;

enum class ScrollMovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

constexpr auto EnumEntries(ScrollMovementType)
{
    using namespace std::string_view_literals;
    return std::array{std::pair{ScrollMovementType::Unrestricted, "Unrestricted"sv},
                      std::pair{ScrollMovementType::Elastic, "Elastic"sv},
                      std::pair{ScrollMovementType::Clamped, "Clamped"sv}};
}

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    RectTransform* Content() const;
    void SetContent(RectTransform* content);
    // The viewport, or the scroll rect's own rect when none is set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport);

    bool IsHorizontal() const { return _isHorizontal; }
    void SetHorizontal(bool value) { _isHorizontal = value; }
    bool IsVertical() const { return _isVertical; }
    void SetVertical(bool value) { _isVertical = value; }
    ScrollMovementType MovementType() const { return _movementType; }
    void SetMovementType(ScrollMovementType type) { _movementType = type; }
    // Seconds the elastic spring takes, roughly, to pull the content back.
    float Elasticity() const { return _elasticity; }
    void SetElasticity(float seconds) { _elasticity = seconds; }
    bool HasInertia() const { return _hasInertia; }
    void SetInertia(bool value) { _hasInertia = value; }
    // The fraction of its velocity the content keeps after one second.
    float DecelerationRate() const { return _decelerationRate; }
    void SetDecelerationRate(float rate) { _decelerationRate = math::Clamp01(rate); }

    // Content units moved by one notch of the mouse wheel.
    float ScrollSensitivity() const { return _scrollSensitivity; }
    void SetScrollSensitivity(float units) { _scrollSensitivity = units; }

    // Content units per second.
    Vector2 Velocity() const { return _velocity; }
    void SetVelocity(Vector2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = {}; }
    bool IsDragging() const { return _isDragging; }

    // The view and the content as of the last update, in the viewport's
    // space.
    const Rect& ViewBounds() const { return _viewBounds; }
    const Rect& ContentBounds() const { return _contentBounds; }

    // The content's anchored position.
    Vector2 ContentPosition() const;
    void SetContentPosition(Vector2 position);
    // 0 shows the left / bottom end of the content, 1 the right / top end.
    Vector2 NormalizedPosition();
    void SetNormalizedPosition(Vector2 value);
    float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedAlong(0, value); }
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedAlong(1, value); }

    // Raised with the normalized position after the content moved or either
    // rect changed size.
    Event<Vector2> OnValueChanged;

    // Drag handling; subclasses may run these and then raise events of their
    // own.
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    // The wheel moves the content along the enabled axes (a vertical wheel
    // moves a horizontal-only view), never past its ends.
    void OnScroll(PointerEventData& eventData) override;

    void Fields(FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Moves the content along the enabled axes only.
    void SetContentAnchoredPosition(Vector2 position);
    // Content and view bounds, in the viewport's space.
    void UpdateBounds();
    // How far the content, moved by `delta`, would have to move back to sit
    // inside the view (zero for Unrestricted).
    Vector2 CalculateOffset(Vector2 delta) const;

private:
    void SetNormalizedAlong(int axis, float value);
    void UpdatePreviousData();
    // Half a screen pixel in the units the content moves in (0 off screen).
    float HalfPixel() const;

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _isHorizontal = true;
    bool _isVertical = true;
    ScrollMovementType _movementType = ScrollMovementType::Elastic;
    float _elasticity = 0.1f;
    bool _hasInertia = true;
    float _decelerationRate = 0.135f;
    float _scrollSensitivity = 150.0f;

    Vector2 _velocity;
    bool _isDragging = false;
    Vector2 _pointerStartLocal;
    Vector2 _contentStartPosition;
    Rect _viewBounds;
    Rect _contentBounds;
    Rect _previousViewBounds;
    Rect _previousContentBounds;
    Vector2 _previousPosition;
    bool _hasPreviousData = false;
};

}  // namespace engine
