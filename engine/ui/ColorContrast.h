// How readable one colour is on another, by the web's accessibility
// guidelines: relative luminance of an sRGB colour and the contrast ratio
// of two (1:1 to 21:1; body text wants at least 4.5:1). Colours are taken
// as the 0..1 channel values the renderer writes to the screen.
#pragma once

#include "engine/core/Math.h"

namespace engine {

// 0 for black to 1 for white; alpha is ignored.
float RelativeLuminance(Color color);
// (lighter + 0.05) / (darker + 0.05), whichever order the colours come in.
float ContrastRatio(Color a, Color b);
// White or black, whichever reads better on `background`: at least
// 4.5:1 on any opaque background.
Color ReadableTextColor(Color background);

}  // namespace engine
