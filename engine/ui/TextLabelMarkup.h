// The rich-text subset of labels: <b>, <i>, <color=#rrggbb[aa]>, <size=N>
// and <br>, each closed by its </name> except <br>. Tags are not text; a
// tag that is not one of these (or is malformed, or closes nothing) stays
// in the text as typed. A newline breaks the line like <br>.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/FontBackend.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextStyle {
    FontStyle fontStyle = FontStyle::Normal;
    float size = 0.0f;
    // A colour set by a tag; otherwise the label's colour applies.
    std::optional<Color> color;

    bool operator==(const TextStyle&) const = default;
};

// A piece of text in one style with no line break inside, or a line break
// (empty text, `isLineBreak`) carrying the style in force at the break.
struct MarkupPiece {
    std::string text;
    TextStyle style;
    bool isLineBreak = false;
};

// Splits `text` into styled pieces. Without rich text, tags are plain text
// and only newlines break lines.
std::vector<MarkupPiece> ParseMarkup(std::string_view text, TextStyle base, bool isRichText = true);

// The visible characters of `text`: tags and line breaks removed.
std::string PlainText(std::string_view text, bool isRichText = true);

namespace utf8 {
// The length in bytes of the code point starting at `text[at]` (1 for a
// stray continuation byte, so that walking always advances).
std::size_t CodePointLength(std::string_view text, std::size_t at);
int CountCodePoints(std::string_view text);
}  // namespace utf8

}  // namespace engine
