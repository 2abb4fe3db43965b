/*
 * Walks from an object's parent up to the root and applies each enabled mask on the way. The touch
 * test carries the point into each mask's own space and stops at the first miss, while the clip
 * query intersects screen-aligned rectangles, so a rotated mask clips by its enclosing box.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

Rect RectMask::ScreenRect() const
{
    const auto* rect = RectTransform::Cast(&GetTransform());
    return rect != nullptr ? rect->ScreenRect() : Rect{};
}

bool RectMask::IsVisibleThroughMasks(const GameObject& object, Vector2 screenPoint)
{
    for (const GameObject* o = object.Parent(); o != nullptr; o = o->Parent()) {
        const RectMask* mask = o->GetComponent<RectMask>();
        if (mask == nullptr || !mask->IsEnabled()) {
            continue;
        }
        const auto* rect = RectTransform::Cast(&o->GetTransform());
        if (rect != nullptr && !rect->ContainsScreenPoint(screenPoint)) {
            return false;
        }
    }
    return true;
}

// Leaves `clip` untouched when it returns false, so callers must check the result first.
bool RectMask::ClipRectFor(const GameObject& object, Rect& clip)
{
    bool hasMask = false;
    for (const GameObject* o = object.Parent(); o != nullptr; o = o->Parent()) {
        const RectMask* mask = o->GetComponent<RectMask>();
        if (mask == nullptr || !mask->IsEnabled()) {
            continue;
        }
        const Rect r = mask->ScreenRect();
        if (!hasMask) {
            clip = r;
            hasMask = true;
            continue;
        }
        const float x0 = std::max(clip.XMin(), r.XMin());
        const float y0 = std::max(clip.YMin(), r.YMin());
        const float x1 = std::min(clip.XMax(), r.XMax());
        const float y1 = std::min(clip.YMax(), r.YMax());
        // Masks that do not overlap give a zero size, not a negative one: x spans 0..100 and
        // 150..200 give x0 = 150, x1 = 100, width 0.
        clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return hasMask;
}

}  // namespace engine
