/*
 * Blit rounds a quad's edges to whole pixels, clips them, works out which texel each pixel column
 * and row samples, and then blends row by row; a quad without a texture goes on to Fill. Both
 * clamp to the target before they write, so rectangles may reach past its edges. Colours are mixed
 * in 8-bit integer steps that round to nearest.
 */
#include "engine/render/SoftwareBlit.h"

#include "engine/ui/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// The first pixel whose centre is at or past `edge`.
int FirstCentreFrom(float edge)
{
    // An edge at 2.5 gives pixel 2, whose centre lies exactly on it; 2.6 gives 3. Used for the far
    // edge as well, the result is an exclusive end, so quads that share an edge neither overlap
    // nor leave a gap.
    return static_cast<int>(std::ceil(edge - 0.5f));
}

std::uint32_t Pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

std::uint32_t Scale(std::uint32_t value, std::uint32_t by)
{
    // Multiplies two values in 0..255 as if they were fractions of 255. Adding 127 rounds to
    // nearest: 50 by 100 gives 5127 / 255 = 20, where plain division would give 19. Scaling by 255
    // changes nothing.
    return (value * by + 127) / 255;
}

// Straight-alpha "over", as the blend mode SDL calls BLEND.
std::uint32_t Over(std::uint32_t dst, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    if (a == 255) {
        return Pack(r, g, b, 255);
    }
    if (a == 0) {
        return dst;
    }
    const std::uint32_t keep = 255 - a;
    const std::uint32_t dr = (dst >> 16) & 0xFF;
    const std::uint32_t dg = (dst >> 8) & 0xFF;
    const std::uint32_t db = dst & 0xFF;
    const std::uint32_t da = dst >> 24;
    // The weights `a` and `keep` add up to 255, so no channel can exceed 255 and spill into its
    // neighbour. Red 255 at alpha 128 over red 0 gives 32767 / 255 = 128. An opaque destination
    // stays opaque: 128 + 127 = 255.
    return Pack((r * a + dr * keep + 127) / 255, (g * a + dg * keep + 127) / 255, (b * a + db * keep + 127) / 255,
                a + (da * keep + 127) / 255);
}

PixelRect Clamp(const PixelTarget& target, const PixelRect& rect)
{
    return rect.Intersect({0, 0, target.width, target.height});
}

}  // namespace

void Fill(const PixelTarget& target, const PixelRect& rect, Rgba8 color, bool isBlended)
{
    const PixelRect r = Clamp(target, rect);
    // A fully transparent colour still has to be written when it is not blended, since it then
    // replaces the pixels.
    if (r.IsEmpty() || (isBlended && color.a == 0)) {
        return;
    }
    const std::uint32_t packed = Pack(color.r, color.g, color.b, color.a);
    for (int y = r.y0; y < r.y1; ++y) {
        // The pitch counts pixels, not bytes, because the pointer steps over 32-bit values.
        std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        if (!isBlended || color.a == 255) {
            std::fill(row + r.x0, row + r.x1, isBlended ? Pack(color.r, color.g, color.b, 255) : packed);
            continue;
        }
        for (int x = r.x0; x < r.x1; ++x) {
            row[x] = Over(row[x], color.r, color.g, color.b, color.a);
        }
    }
}

void Blit(const PixelTarget& target, const PixelRect& clip, const BlitQuad& quad)
{
    const PixelRect covered{FirstCentreFrom(quad.x0), FirstCentreFrom(quad.y0), FirstCentreFrom(quad.x1),
                            FirstCentreFrom(quad.y1)};
    const PixelRect r = Clamp(target, covered.Intersect(clip));
    if (r.IsEmpty() || quad.color.a == 0) {
        return;
    }
    if (quad.texture == nullptr || quad.texture->IsEmpty()) {
        // The rectangle is already clipped, and the fill blends just as a textured quad would.
        Fill(target, r, quad.color, true);
        return;
    }
    const Texture2D& texture = *quad.texture;
    const int tw = texture.Width();
    const int th = texture.Height();
    // Runs of pixel columns that sample the same texel column (a stretched
    // texture repeats each texel), and the texel row of every pixel row.
    struct Run {
        // The run covers x0 up to but not including x1.
        int x0;
        int x1;
        int column;
    };
    thread_local std::vector<Run> runs;
    thread_local std::vector<int> rows;
    // The scratch vectors keep their capacity between calls on a thread, so what the previous quad
    // left must go first.
    runs.clear();
    rows.resize(static_cast<std::size_t>(r.y1 - r.y0));
    // The steps come from the quad's own edges, not the clipped ones, so clipping never shifts the
    // sampling. The rectangle is not empty here, which means x1 > x0 and y1 > y0, and neither
    // division is by zero.
    const float du = (quad.u1 - quad.u0) / (quad.x1 - quad.x0);
    const float dv = (quad.v1 - quad.v0) / (quad.y1 - quad.y0);
    for (int x = r.x0; x < r.x1; ++x) {
        const float u = quad.u0 + (static_cast<float>(x) + 0.5f - quad.x0) * du;
        // With 4 texels over 8 pixels from x0 = 0, pixels 2 and 3 give 1.25 and 1.75, so both take
        // column 1 and form the run {2, 4, 1}. The clamp keeps coordinates at or beyond the
        // texture's edge on its outermost texel.
        const int column = std::clamp(static_cast<int>(std::floor(u * static_cast<float>(tw))), 0, tw - 1);
        if (!runs.empty() && runs.back().column == column) {
            runs.back().x1 = x + 1;
        } else {
            runs.push_back({x, x + 1, column});
        }
    }
    for (int y = r.y0; y < r.y1; ++y) {
        const float v = quad.v0 + (static_cast<float>(y) + 0.5f - quad.y0) * dv;
        rows[static_cast<std::size_t>(y - r.y0)] =
            std::clamp(static_cast<int>(std::floor(v * static_cast<float>(th))), 0, th - 1);
    }
    const std::uint8_t* texels = texture.RawData().data();
    const std::uint32_t cr = quad.color.r;
    const std::uint32_t cg = quad.color.g;
    const std::uint32_t cb = quad.color.b;
    const std::uint32_t ca = quad.color.a;
    for (int y = r.y0; y < r.y1; ++y) {
        std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        const std::uint8_t* source = texels + static_cast<std::size_t>(rows[static_cast<std::size_t>(y - r.y0)]) *
                                                  static_cast<std::size_t>(tw) * 4;
        for (const Run& run : runs) {
            const std::uint8_t* t = source + static_cast<std::size_t>(run.column) * 4;
            // The texel's alpha times the tint's decides the path: skip the run, overwrite it or
            // blend it. The tinted colour is worked out once per run, not per pixel.
            const std::uint32_t a = Scale(t[3], ca);
            if (a == 0) {
                continue;
            }
            const std::uint32_t red = Scale(t[0], cr);
            const std::uint32_t green = Scale(t[1], cg);
            const std::uint32_t blue = Scale(t[2], cb);
            if (a == 255) {
                std::fill(row + run.x0, row + run.x1, Pack(red, green, blue, 255));
                continue;
            }
            for (int x = run.x0; x < run.x1; ++x) {
                row[x] = Over(row[x], red, green, blue, a);
            }
        }
    }
}

}  // namespace engine
