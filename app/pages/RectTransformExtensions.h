// Geometry helpers over rect transforms.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

#include <array>
#include <vector>

namespace app::RectTransformExtensions {

// (sizeDelta * pivot - anchoredPosition), per axis.
engine::Vector2 GetAnchoredPositionWithPivot(const engine::RectTransform& transform);
// Changes the pivot and moves the anchored position so that, with
// coincident anchors, the rectangle stays where it was.
void SetPivotWithSamePosition(engine::RectTransform& transform, engine::Vector2 newPivot);
// Makes `to` take `from`'s anchors, anchored position, pivot and the width
// and height of `from`'s rect.
void CopySizeAndPosition(engine::RectTransform& to, const engine::RectTransform& from);
// The rect's width and height.
engine::Vector2 GetSizeWithCurrentAnchors(const engine::RectTransform& transform);
// The child at `index` as a rect transform; null when it is not one.
engine::RectTransform* GetChildRect(const engine::RectTransform& transform, int index);
std::vector<engine::RectTransform*> GetChildsRect(const engine::RectTransform& transform);
std::array<engine::Vector3, 4> GetWorldCorners(const engine::RectTransform& transform);

}  // namespace app::RectTransformExtensions
