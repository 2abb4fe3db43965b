/*
 * Stateless helpers that read and write rect transforms through their accessors.
 */
#include "app/pages/RectTransformExtensions.h"

#include "engine/core/GameObject.h"

namespace app::RectTransformExtensions {

using engine::RectTransform;
using engine::Vector2;

Vector2 GetAnchoredPositionWithPivot(const RectTransform& transform)
{
    const Vector2 size = transform.SizeDelta();
    const Vector2 pivot = transform.Pivot();
    const Vector2 anchored = transform.AnchoredPosition();
    // With coincident anchors this is the distance from the rect's lower left corner to the anchor
    // point, positive when the corner lies left of or below it.
    return {size.x * pivot.x - anchored.x, size.y * pivot.y - anchored.y};
}

void SetPivotWithSamePosition(RectTransform& transform, Vector2 newPivot)
{
    // Taken before SetPivot, because it depends on the old pivot. Example on one axis: size 100,
    // pivot 0.5 and position 20 give q = 30; a new pivot of 0 gives position -30, and the left
    // edge stays at 20 - 50 = -30.
    const Vector2 q = GetAnchoredPositionWithPivot(transform);
    const Vector2 size = transform.SizeDelta();
    transform.SetPivot(newPivot);
    transform.SetAnchoredPosition({newPivot.x * size.x - q.x, newPivot.y * size.y - q.y});
}

void CopySizeAndPosition(RectTransform& to, const RectTransform& from)
{
    to.SetAnchorMin(from.AnchorMin());
    to.SetAnchorMax(from.AnchorMax());
    to.SetAnchoredPosition(from.AnchoredPosition());
    to.SetPivot(from.Pivot());
    // The rect's size is copied instead of sizeDelta, since under stretched anchors sizeDelta is
    // relative to the parent's size. It comes after the anchors because the setters work from the
    // current ones.
    const engine::Rect rect = from.GetRect();
    to.SetSizeWithCurrentAnchors(engine::Axis::Horizontal, rect.width);
    to.SetSizeWithCurrentAnchors(engine::Axis::Vertical, rect.height);
}

Vector2 GetSizeWithCurrentAnchors(const RectTransform& transform)
{
    const engine::Rect rect = transform.GetRect();
    return {rect.XMax() - rect.XMin(), rect.YMax() - rect.YMin()};
}

RectTransform* GetChildRect(const RectTransform& transform, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= transform.ChildCount()) {
        return nullptr;
    }
    return dynamic_cast<RectTransform*>(&transform.Child(static_cast<std::size_t>(index)));
}

std::vector<RectTransform*> GetChildsRect(const RectTransform& transform)
{
    std::vector<RectTransform*> children;
    children.reserve(transform.ChildCount());
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) {
        // A child that is not a rect transform leaves a null entry, so positions in the result
        // match child indices.
        children.push_back(GetChildRect(transform, static_cast<int>(i)));
    }
    return children;
}

std::array<engine::Vector3, 4> GetWorldCorners(const RectTransform& transform)
{
    return transform.GetWorldCorners();
}

}  // namespace app::RectTransformExtensions
