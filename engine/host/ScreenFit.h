// Where the app's portrait screen sits in a window (or an off-screen
// surface) of any size and shape. The app is designed for a portrait phone:
// a window wider than the design's aspect gets a screen of that aspect,
// centred, with a plain border on either side; a narrower (taller) window
// is all screen, as a tall phone would be, and the canvases stretch along
// its height.
#pragma once

#include "engine/core/Math.h"

#include <ostream>

namespace engine {

struct ScreenFit {
    // The design the app's canvases are laid out for.
    static constexpr int kDesignWidth = 1080;
    static constexpr int kDesignHeight = 1920;

    // The screen inside the output, in output pixels from the top left.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    static ScreenFit For(int outputWidth, int outputHeight);

    // An output position (pixels from the top left, fractions allowed) as a
    // screen position (pixels from the bottom left of the screen).
    Vector2 ToScreen(float outputX, float outputY) const;
    // The other way: a screen rectangle (bottom-left origin) as one in the
    // output (top-left origin).
    Rect ToOutput(Rect screen) const;

    friend bool operator==(const ScreenFit&, const ScreenFit&) = default;
    // "x,y WIDTHxHEIGHT", for test failures.
    friend void PrintTo(const ScreenFit& fit, std::ostream* out)
    {
        *out << fit.x << ',' << fit.y << ' ' << fit.width << 'x' << fit.height;
    }
};

}  // namespace engine
