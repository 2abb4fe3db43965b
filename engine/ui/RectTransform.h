// The layout box of a UI element.
//
// Formulas (all in the parent's layout units; P is the parent's rect, or a
// zero rect at the origin for an element without a rect-transform parent):
//   size            = (anchorMax - anchorMin) * P.size + sizeDelta
//   anchorReference = P.min + P.size * lerp(anchorMin, anchorMax, pivot)
//   localPosition   = (anchorReference + anchoredPosition, z)
//   rect            = (-size * pivot, size)   -- in the element's own space
// so the pivot sits at the local position, and with coincident anchors the
// size delta is the element's size. Everything is computed on demand from
// the stored anchors, pivot, anchored position and size delta, so a parent
// that changes size moves and stretches its children without bookkeeping.
#pragma once

#include "engine/core/Transform.h"

#include <array>

namespace engine {

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Transform {
public:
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

    // The element's rectangle in its own local space.
    Rect GetRect() const;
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

    // The rect transform of the parent object, or null.
    RectTransform* ParentRectTransform() const;

protected:
    void OnPlacementChanged() override;

private:
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100.0f, 100.0f};
    Vector2 _pivot{0.5f, 0.5f};
    float _z = 0.0f;
};

}  // namespace engine
