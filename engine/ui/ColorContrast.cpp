#include "engine/ui/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Black rather than a softer dark grey: against white or black, one of the
// two clears 4.5:1 on any background (the worst case is about 4.58:1).
constexpr Color kDarkText = Color::Black();

float Linear(float channel)
{
    const float c = std::clamp(channel, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float RelativeLuminance(Color color)
{
    return 0.2126f * Linear(color.r) + 0.7152f * Linear(color.g) + 0.0722f * Linear(color.b);
}

float ContrastRatio(Color a, Color b)
{
    const float la = RelativeLuminance(a);
    const float lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color ReadableTextColor(Color background)
{
    const Color white = Color::White();
    return ContrastRatio(white, background) >= ContrastRatio(kDarkText, background) ? white : kDarkText;
}

}  // namespace engine
