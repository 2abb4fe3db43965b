// A copy of what was drawn on the screen, for tests and the script tool's
// pixel checks. Rows are stored top to bottom as the graphics library reads
// them back; At() takes engine screen coordinates (bottom-left origin).
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

struct Rgb8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb8&) const = default;
};

struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes a pixel, top row first

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // The pixel at (x, y), y counted from the bottom.
    Rgb8 At(int x, int y) const
    {
        const std::size_t offset =
            (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
            4;
        return {rgba[offset], rgba[offset + 1], rgba[offset + 2]};
    }
};

}  // namespace engine
