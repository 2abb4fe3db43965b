// The part of the screen a frame must redraw, as a few whole-pixel
// rectangles. Rectangles that overlap or nearly touch are merged, and past a
// handful the region becomes their bounding box, so that a redraw never
// visits the same item for many small pieces. Free of any graphics library.
#pragma once

#include <vector>

namespace engine {

// Whole pixels, half open: x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
    long long Area() const { return IsEmpty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool Overlaps(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Covers(const PixelRect& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
    PixelRect Intersect(const PixelRect& o) const;
    PixelRect Union(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

class DamageRegion {
public:
    // The region is clipped to `bounds` (the screen).
    explicit DamageRegion(PixelRect bounds = {});

    void Reset(PixelRect bounds);
    void Add(PixelRect rect);
    void AddAll() { Add(_bounds); }

    bool IsEmpty() const { return _rects.empty(); }
    // Whether the region is (nearly) the whole screen, where one full
    // redraw is cheaper than pieces.
    bool IsMostlyEverything() const;
    const std::vector<PixelRect>& Rects() const { return _rects; }

    // Past this many pieces the region becomes one box.
    static constexpr std::size_t kMaxRects = 8;

private:
    PixelRect _bounds;
    std::vector<PixelRect> _rects;
};

}  // namespace engine
