/*
 * Fits the portrait screen into an output and converts between its bottom-left origin and the
 * output's top-left one.
 */
#include "engine/host/ScreenFit.h"

#include <algorithm>
#include <cmath>

namespace engine {

ScreenFit ScreenFit::For(int outputWidth, int outputHeight)
{
    ScreenFit fit;
    fit.height = std::max(1, outputHeight);
    // A 1920x1080 output gives 607.5, rounded to 608, and x = 656. A 900x1920 output is clamped to
    // 900, with x = 0.
    const double widest = static_cast<double>(fit.height) * kDesignWidth / kDesignHeight;
    fit.width = std::clamp(static_cast<int>(std::lround(widest)), 1, std::max(1, outputWidth));
    fit.x = std::max(0, (outputWidth - fit.width) / 2);
    return fit;
}

Vector2 ScreenFit::ToScreen(float outputX, float outputY) const
{
    return {outputX - static_cast<float>(x), static_cast<float>(y + height) - outputY};
}

Rect ScreenFit::ToOutput(Rect screen) const
{
    return {screen.x + static_cast<float>(x), static_cast<float>(y + height) - screen.y - screen.height, screen.width,
            screen.height};
}

}  // namespace engine
