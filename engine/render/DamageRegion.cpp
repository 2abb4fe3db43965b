/*
 * Keeps a list of rectangles, clipped to the bounds, of which no two lie within the merge
 * distance; past kMaxRects they become one box.
 */
#include "engine/render/DamageRegion.h"

#include <algorithm>

namespace engine {

PixelRect PixelRect::Intersect(const PixelRect& o) const
{
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

PixelRect PixelRect::Union(const PixelRect& o) const
{
    // An empty rectangle must not stretch the result towards its own corner.
    if (IsEmpty()) {
        return o;
    }
    if (o.IsEmpty()) {
        return *this;
    }
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

DamageRegion::DamageRegion(PixelRect bounds) : _bounds(bounds) {}

void DamageRegion::Reset(PixelRect bounds)
{
    _bounds = bounds;
    _rects.clear();
}

void DamageRegion::Add(PixelRect rect)
{
    rect = rect.Intersect(_bounds);
    if (rect.IsEmpty()) {
        return;
    }
    // Pieces closer than this are cheaper drawn as one.
    constexpr int kSlack = 8;
    bool isMerged = true;
    while (isMerged) {
        isMerged = false;
        // A rectangle ending at x 10 meets one starting at 17, not one at 18. Each merge restarts
        // the scan, as the larger box may reach rectangles already passed.
        const PixelRect grown{rect.x0 - kSlack, rect.y0 - kSlack, rect.x1 + kSlack, rect.y1 + kSlack};
        for (std::size_t i = 0; i < _rects.size(); ++i) {
            if (grown.Overlaps(_rects[i])) {
                rect = rect.Union(_rects[i]);
                _rects[i] = _rects.back();
                _rects.pop_back();
                isMerged = true;
                break;
            }
        }
    }
    _rects.push_back(rect);
    if (_rects.size() > kMaxRects) {
        PixelRect box;
        for (const PixelRect& r : _rects) {
            box = box.Union(r);
        }
        _rects.assign(1, box);
    }
}

bool DamageRegion::IsMostlyEverything() const
{
    long long area = 0;
    for (const PixelRect& r : _rects) {
        area += r.Area();
    }
    // Nine tenths in whole numbers: 900 of 1000 pixels are enough.
    return area * 10 >= _bounds.Area() * 9;
}

}  // namespace engine
