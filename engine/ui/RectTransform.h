// The layout box of a UI element.
//
// Formulas (all in the parent's layout units; P is the parent's rect, or a
// zero rect at the origin for an element without a rect-transform parent):
//   size            = (anchorMax - anchorMin) * P.size + sizeDelta
//   anchorReference = P.min + P.size * lerp(anchorMin, anchorMax, pivot)
//   localPosition   = (anchorReference + anchoredPosition, z)
//   rect            = (-size * pivot, size)   -- in the element's own space
//   offsetMin       = anchoredPosition - sizeDelta * pivot
//   offsetMax       = anchoredPosition + sizeDelta * (1 - pivot)
// so the pivot sits at the local position, the element's corners lie
// offsetMin and offsetMax away from the points that anchorMin and anchorMax
// mark on the parent, and with coincident anchors the size delta is the
// element's size. Moving the pivot by d while adding sizeDelta * d to the
// anchored position leaves the rect where it was, for any anchors (the
// anchor reference itself moves by (anchorMax - anchorMin) * P.size * d).
// Everything is computed on demand from the stored anchors, pivot, anchored
// position and size delta, so a parent that changes size moves and
// stretches its children without bookkeeping.
//
// Changes that can alter a size or a layout input (anchors, size delta,
// pivot, activation, hierarchy moves) mark the rect dirty for the layout
// pass; pure moves (anchored position, z, rotation, scale) change no size
// and feed no layout, so they only count as visible changes.
#pragma once

#include "engine/core/Transform.h"

#include <array>

namespace engine {

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Transform {
public:
    RectTransform() { _isRect = true; }

    // The transform as a rect transform, or null (no dynamic_cast).
    static RectTransform* Cast(Transform* transform)
    {
        return transform != nullptr && transform->IsRectTransform() ? static_cast<RectTransform*>(transform) : nullptr;
    }
    static const RectTransform* Cast(const Transform* transform) { return Cast(const_cast<Transform*>(transform)); }

    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 value);
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 value);
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 value);
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 value);
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 value);

    // The corners' distances from their anchor points; setting one keeps
    // the other corner in place.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 value);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 value);

    // The element's rectangle in its own local space.
    Rect GetRect() const;
    // The element's size inside a parent rect of the given size.
    Vector2 SizeForParentSize(Vector2 parentSize) const;
    // The parent's rect (zero rect at the origin when there is none).
    Rect ParentRect() const;
    // Changes the size delta so that the size along `axis` is `size`,
    // keeping anchors, pivot and anchored position.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    Vector3 LocalPosition() const override;
    void SetLocalPosition(Vector3 position) override;

    // Corners in world space: bottom left, top left, top right, bottom right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The world corners projected to screen pixels by the canvas camera,
    // as a rectangle (bottom-left origin).
    Rect ScreenRect() const;

    // A screen point (pixels, bottom-left origin) in this element's local
    // space, through the canvas camera; false when there is no camera.
    bool ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    void Fields(FieldVisitor& visitor) override;
    void CopyPlacementFrom(const Transform& other) override;
    std::optional<Rect> LocalRect() const override { return GetRect(); }

    // The rect transform of the parent object, or null.
    RectTransform* ParentRectTransform() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnHierarchyMoved(GameObject* previousParent) override;

private:
    friend class LayoutRebuilder;

    // A change that may alter the size or the layout: visible, and dirty.
    void OnShapeChanged();

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100.0f, 100.0f};
    Vector2 _pivot{0.5f, 0.5f};
    float _z = 0.0f;

    // The rect as of a scene revision (see Transform::_worldMatrix).
    mutable Rect _rect;
    mutable std::uint64_t _rectRevision = 0;

    // Bookkeeping of the layout pass (LayoutRebuilder).
    bool _isLayoutQueued = false;
    bool _isCheckQueued = false;
    bool _hasKnownSize = false;
    Vector2 _knownSize;
};

}  // namespace engine
