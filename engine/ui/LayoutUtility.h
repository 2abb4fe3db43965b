// Resolves an object's layout sizes from the LayoutElementSource components
// on it (see LayoutElementSource.h for the rules), and says whether a child
// takes part in its parent's layout at all.
#pragma once

#include "engine/ui/RectTransform.h"

namespace engine {

namespace LayoutUtility {

float MinSize(const RectTransform& rect, Axis axis);
// Never less than the minimum size.
float PreferredSize(const RectTransform& rect, Axis axis);
float FlexibleSize(const RectTransform& rect, Axis axis);

struct LayoutSizes {
    float min = 0.0f;
    float preferred = 0.0f;  // never less than min
    float flexible = 0.0f;
};
// The three at once, looking at the object's components once.
LayoutSizes Sizes(const RectTransform& rect, Axis axis);

// Active, and without an enabled LayoutElement that ignores layout.
bool TakesPartInLayout(const RectTransform& rect);

}  // namespace LayoutUtility

}  // namespace engine
