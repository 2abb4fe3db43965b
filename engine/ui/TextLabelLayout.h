// Text layout for labels: styled pieces broken into lines that fit a
// rect, aligned, and cut according to the overflow mode. The result - lines
// of glyph runs with their positions - is what a renderer draws.
#pragma once

#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "engine/ui/TextLabelMarkup.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font;

enum class HorizontalAlignment { Left, Center, Right, Justified };
enum class VerticalAlignment { Top, Middle, Bottom };
// What happens to text that does not fit the rect: it runs outside
// (Overflow), or the lines that do not fit are left out, the last shown one
// ending in an ellipsis (Ellipsis) or not (Truncate).
enum class TextOverflow { Overflow, Ellipsis, Truncate };

constexpr auto EnumEntries(HorizontalAlignment)
{
    using namespace std::string_view_literals;
    return std::array{
        std::pair{HorizontalAlignment::Left, "Left"sv}, std::pair{HorizontalAlignment::Center, "Center"sv},
        std::pair{HorizontalAlignment::Right, "Right"sv}, std::pair{HorizontalAlignment::Justified, "Justified"sv}};
}
constexpr auto EnumEntries(VerticalAlignment)
{
    using namespace std::string_view_literals;
    return std::array{std::pair{VerticalAlignment::Top, "Top"sv}, std::pair{VerticalAlignment::Middle, "Middle"sv},
                      std::pair{VerticalAlignment::Bottom, "Bottom"sv}};
}
constexpr auto EnumEntries(TextOverflow)
{
    using namespace std::string_view_literals;
    return std::array{std::pair{TextOverflow::Overflow, "Overflow"sv}, std::pair{TextOverflow::Ellipsis, "Ellipsis"sv},
                      std::pair{TextOverflow::Truncate, "Truncate"sv}};
}

// Text in one style, drawn as one rasterized run. `position` is the left
// end of its baseline in the label's local space (y up).
struct GlyphRun {
    std::string text;
    TextStyle style;
    Vector2 position;
    float width = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;

    // The box the rasterized run fills: ascent above the baseline to
    // descent below it.
    Rect Bounds() const { return {position.x, position.y - descent, width, ascent + descent}; }
};

struct TextLine {
    std::vector<GlyphRun> runs;
    float width = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
    float height = 0.0f;    // baseline to baseline
    float baseline = 0.0f;  // y in local space
    int characterCount = 0;
};

struct TextLayout {
    // The lines shown, after the overflow mode has had its say.
    std::vector<TextLine> lines;
    // The size the whole text needs at the layout width: the widest line
    // and the sum of the line heights, before anything is cut.
    Vector2 size;
    float fontSize = 0.0f;
    // Visible characters of the whole text (no tags, no line breaks).
    int characterCount = 0;
    // The whole text does not fit the rect.
    bool isOverflowing = false;
    // Some text was left out or cut to fit (Ellipsis, Truncate).
    bool isTruncated = false;
    // A word had to be broken because it is wider than the rect.
    bool hasBrokenWord = false;
};

struct TextLayoutSettings {
    Font* font = nullptr;
    float fontSize = 36.0f;
    FontStyle fontStyle = FontStyle::Normal;
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    bool isWordWrapping = true;
    TextOverflow overflow = TextOverflow::Overflow;
    bool isRichText = true;
    // Sizes set by <size> tags are multiplied by this (automatic sizing
    // scales them with the base size).
    float tagSizeScale = 1.0f;
};

// Lays out `text` in `rect` (local space). Wrapping uses the rect width;
// an infinite or non-positive width means no limit.
TextLayout BuildTextLayout(std::string_view text, const TextLayoutSettings& settings, Rect rect);

}  // namespace engine
