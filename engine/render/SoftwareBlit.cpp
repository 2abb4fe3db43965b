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
    return static_cast<int>(std::ceil(edge - 0.5f));
}

std::uint32_t Pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

std::uint32_t Scale(std::uint32_t value, std::uint32_t by)
{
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
    if (r.IsEmpty() || (isBlended && color.a == 0)) {
        return;
    }
    const std::uint32_t packed = Pack(color.r, color.g, color.b, color.a);
    for (int y = r.y0; y < r.y1; ++y) {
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
        Fill(target, r, quad.color, true);
        return;
    }
    const Texture2D& texture = *quad.texture;
    const int tw = texture.Width();
    const int th = texture.Height();
    // The texel column of every pixel column, and the row of every row.
    thread_local std::vector<int> columns;
    thread_local std::vector<int> rows;
    columns.resize(static_cast<std::size_t>(r.x1 - r.x0));
    rows.resize(static_cast<std::size_t>(r.y1 - r.y0));
    const float du = (quad.u1 - quad.u0) / (quad.x1 - quad.x0);
    const float dv = (quad.v1 - quad.v0) / (quad.y1 - quad.y0);
    for (int x = r.x0; x < r.x1; ++x) {
        const float u = quad.u0 + (static_cast<float>(x) + 0.5f - quad.x0) * du;
        columns[static_cast<std::size_t>(x - r.x0)] =
            std::clamp(static_cast<int>(std::floor(u * static_cast<float>(tw))), 0, tw - 1);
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
    const bool isWhite = cr == 255 && cg == 255 && cb == 255 && ca == 255;
    for (int y = r.y0; y < r.y1; ++y) {
        std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        const std::uint8_t* source = texels + static_cast<std::size_t>(rows[static_cast<std::size_t>(y - r.y0)]) *
                                                  static_cast<std::size_t>(tw) * 4;
        for (int x = r.x0; x < r.x1; ++x) {
            const std::uint8_t* t = source + static_cast<std::size_t>(columns[static_cast<std::size_t>(x - r.x0)]) * 4;
            if (isWhite) {
                row[x] = Over(row[x], t[0], t[1], t[2], t[3]);
            } else {
                row[x] = Over(row[x], Scale(t[0], cr), Scale(t[1], cg), Scale(t[2], cb), Scale(t[3], ca));
            }
        }
    }
}

}  // namespace engine
