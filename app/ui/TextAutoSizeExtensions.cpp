/*
 * Measures a text at the label's current width and sets the rect's height to the result. The
 * overload without a text passes on the label's own.
 */
#include "app/ui/TextAutoSizeExtensions.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

#include <cmath>

namespace app {

void TextAutoSizeExtensions::ReboundRectTransformHeightFitText(engine::TextLabel& toRebound)
{
    // A copy: measuring must not depend on the label keeping its string.
    const std::string text = toRebound.Text();
    ReboundRectTransformHeightFitText(toRebound, text);
}

void TextAutoSizeExtensions::ReboundRectTransformHeightFitText(engine::TextLabel& toRebound, std::string_view text)
{
    if (toRebound.IsAutoSizing()) {
        return;
    }
    engine::RectTransform& rect = toRebound.GetRectTransform();
    const float width = rect.GetRect().width;
    // Only the height is taken; the width is an input and stays as it is.
    const float height = toRebound.GetPreferredValues(text, width, 0.0f).y;
    // An unusable measurement leaves the old height in place.
    if (!std::isfinite(height) || height < 0.0f) {
        return;
    }
    rect.SetSizeWithCurrentAnchors(engine::Axis::Vertical, height);
}

}  // namespace app
