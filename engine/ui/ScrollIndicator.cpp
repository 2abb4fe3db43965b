/*
 * Turns the state of a scroll view into anchors for a bar on the same object. LateUpdate calls
 * Refresh, which reads the bounds, shows or hides the graphic, and then places the bar along one
 * axis of its parent.
 */
#include "engine/ui/ScrollIndicator.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace engine {

void ScrollIndicator::LateUpdate()
{
    Refresh();
}

void ScrollIndicator::Refresh()
{
    auto* bar = dynamic_cast<RectTransform*>(&GetTransform());
    ScrollRect* scroll = _scrollRect.Get();
    if (bar == nullptr || scroll == nullptr || scroll->Content() == nullptr) {
        return;
    }
    const int axis = _isVertical ? 1 : 0;
    const Rect& view = scroll->ViewBounds();
    const Rect& content = scroll->ContentBounds();
    const float viewLength = axis == 1 ? view.height : view.width;
    const float contentLength = axis == 1 ? content.height : content.width;
    // The half unit of slack keeps the bar hidden when rounding makes fitting content look longer.
    // The view test also rules out an empty view.
    const bool isShown = contentLength > viewLength + 0.5f && viewLength > 0.0f;
    if (Graphic* graphic = GetGameObject().GetComponent<Graphic>();
        graphic != nullptr && graphic->IsEnabled() != isShown) {
        graphic->SetEnabled(isShown);
    }
    _isShown = isShown;
    if (!isShown) {
        return;
    }
    // A view of 400 over content of 1600 gives 0.25; over 10000 it gives 0.04, which the default
    // minimum raises to 0.08.
    const float length = std::clamp(viewLength / contentLength, std::clamp(_minimumLength, 0.0f, 1.0f), 1.0f);
    // 0 shows the start (left or bottom) of the content, 1 the end.
    const Vector2 normalized = scroll->NormalizedPosition();
    // Only the track left over by the bar is travelled: with length 0.25 and position 0.5 the bar
    // spans 0.375 to 0.625.
    const float at = std::clamp(axis == 1 ? normalized.y : normalized.x, 0.0f, 1.0f) * (1.0f - length);
    Vector2 anchorMin = bar->AnchorMin();
    Vector2 anchorMax = bar->AnchorMax();
    Vector2 size = bar->SizeDelta();
    Vector2 position = bar->AnchoredPosition();
    (axis == 1 ? anchorMin.y : anchorMin.x) = at;
    (axis == 1 ? anchorMax.y : anchorMax.x) = at + length;
    (axis == 1 ? size.y : size.x) = 0.0f;
    (axis == 1 ? position.y : position.x) = 0.0f;
    // Setters run only on a real difference, so a bar at rest is not written every frame.
    if (anchorMin != bar->AnchorMin() || anchorMax != bar->AnchorMax()) {
        bar->SetAnchorMin(anchorMin);
        bar->SetAnchorMax(anchorMax);
    }
    if (size != bar->SizeDelta()) {
        bar->SetSizeDelta(size);
    }
    if (position != bar->AnchoredPosition()) {
        bar->SetAnchoredPosition(position);
    }
}

void ScrollIndicator::Fields(FieldVisitor& visitor)
{
    visitor.Field("scrollRect", _scrollRect);
    visitor.Field("vertical", _isVertical);
    visitor.Field("minimumLength", _minimumLength);
}

}  // namespace engine
