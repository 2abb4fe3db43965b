/*
 * Turns a screen size into a canvas scale factor by blending the width and height ratios.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/FieldVisitor.h"

#include <cmath>

namespace engine {

float CanvasScaler::ScaleFactorFor(float screenWidth, float screenHeight) const
{
    // Keeps zero and negative sizes out of the division and the logarithm.
    if (_referenceResolution.x <= 0.0f || _referenceResolution.y <= 0.0f || screenWidth <= 0.0f ||
        screenHeight <= 0.0f) {
        return 1.0f;
    }
    const float logWidth = std::log2(screenWidth / _referenceResolution.x);
    const float logHeight = std::log2(screenHeight / _referenceResolution.y);
    // Ratios of 2 and 1 at 0.5 blend to exp2(0.5), about 1.41.
    return std::exp2(math::Lerp(logWidth, logHeight, math::Clamp01(_matchWidthOrHeight)));
}

void CanvasScaler::Fields(FieldVisitor& visitor)
{
    visitor.Field("referenceResolution", _referenceResolution);
    visitor.Field("matchWidthOrHeight", _matchWidthOrHeight);
}

}  // namespace engine
