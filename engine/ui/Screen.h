// The screen (or window) size in pixels and its safe area. The host sets
// them; tests set them directly.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Screen {
public:
    static int Width();
    static int Height();
    // The part of the screen not covered by notches and system bars, in
    // pixels with the origin at the bottom left. Defaults to the full screen.
    static Rect SafeArea();

    static void SetSize(int width, int height);
    static void SetSafeArea(Rect area);
    // Back to the full screen.
    static void ResetSafeArea();
};

}  // namespace engine
