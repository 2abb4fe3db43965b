// Axis-aligned quads (plain or textured) drawn straight into a 32-bit ARGB
// surface, for the software renderer: SDL's own software path rasterizes
// every textured triangle pair pixel by pixel through temporaries and costs
// several times more. A pixel belongs to a quad when its centre lies
// inside; textures are sampled at the pixel centre (nearest texel), tinted
// by the quad's colour and blended over what is there. Each pixel is
// computed on its own, so a quad drawn in pieces under different clip
// rectangles gives the same pixels as drawn whole. Free of any graphics
// library.
#pragma once

#include "engine/render/DamageRegion.h"

#include <cstdint>

namespace engine {

class Texture2D;

// Rows top to bottom, `pitch` pixels apart; each pixel 0xAARRGGBB.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

struct Rgba8 {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
};

struct BlitQuad {
    // Pixels, top-left origin, x0 < x1 and y0 < y1.
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    // Null for a plain fill.
    const Texture2D* texture = nullptr;
    // Texture coordinates (0..1, top-left origin) at (x0, y0) and (x1, y1);
    // u1 < u0 or v1 < v0 mirror.
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;
    Rgba8 color;
};

// Draws the quad inside `clip` (and the target).
void Blit(const PixelTarget& target, const PixelRect& clip, const BlitQuad& quad);
// Fills whole pixels; with `isBlended` the colour's alpha blends, else the
// pixels take the colour as it is.
void Fill(const PixelTarget& target, const PixelRect& rect, Rgba8 color, bool isBlended);

}  // namespace engine
