/*
 * Splits label text into pieces that each carry one style, and steps through UTF-8 by code point.
 * The parser makes one pass from left to right: an accepted tag changes the open styles or adds a
 * break, and every chunk of text takes the style in force where it starts. A tag that is not
 * accepted stays in the text as written, so bad markup is shown rather than reported. The layout
 * counts and cuts text with the same code point helpers, which keeps its counts and byte offsets
 * in step.
 */
#include "engine/ui/TextLabelMarkup.h"

#include "engine/ui/Font.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace engine {
namespace utf8 {

// Needs at < text.size(). Only the lead byte is examined, so a stray continuation byte counts as
// one and a walk over malformed text still advances. A lead byte of 0xE2 gives 3, or 2 when only
// two bytes are left.
std::size_t CodePointLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
    }
    // A truncated sequence at the end counts as what is left of it.
    return std::min(length, text.size() - at);
}

int CountCodePoints(std::string_view text)
{
    int count = 0;
    for (std::size_t at = 0; at < text.size(); at += CodePointLength(text, at)) {
        ++count;
    }
    return count;
}

}  // namespace utf8

namespace {

std::optional<Color> ParseHexColor(std::string_view value)
{
    // '#' plus six or eight digits.
    if (value.size() != 7 && value.size() != 9) {
        return std::nullopt;
    }
    if (value[0] != '#') {
        return std::nullopt;
    }
    std::uint32_t bits = 0;
    const auto digits = value.substr(1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
    // from_chars stops quietly at the first character that is no digit, so the end check is what
    // rejects "#12345G".
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    if (digits.size() == 6) {
        // Six digits get an opaque alpha in the low byte, where eight digits carry their own:
        // FF8000 becomes FF8000FF.
        bits = (bits << 8) | 0xFF;
    }
    return Color::FromHex(bits);
}

std::optional<float> ParseSize(std::string_view value)
{
    float size = 0.0f;
    // The whole value must be a number, so "20px" fails. from_chars also accepts "nan" and "inf":
    // the negated comparison rejects the first, the upper limit the second.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
    // A size beyond what fonts are drawn at is not a size tag (it stays text).
    if (error != std::errc{} || end != value.data() + value.size() || !(size > 0.0f) ||
        size > static_cast<float>(kMaxFontPixelSize)) {
        return std::nullopt;
    }
    return size;
}

// Nested tags of each kind, so that </b> closes the innermost <b> whatever
// else was opened in between.
class StyleStack {
public:
    explicit StyleStack(TextStyle base) : _base(base) {}

    // Tags add bold or italic to the base and cannot remove them. For colour and size the
    // innermost open tag wins: in <size=20><size=30>x</size>y, x gets 30 and y gets 20.
    TextStyle Current() const
    {
        TextStyle style = _base;
        if (_boldDepth > 0) {
            style.fontStyle = style.fontStyle | FontStyle::Bold;
        }
        if (_italicDepth > 0) {
            style.fontStyle = style.fontStyle | FontStyle::Italic;
        }
        if (!_colors.empty()) {
            style.color = _colors.back();
        }
        if (!_sizes.empty()) {
            style.size = _sizes.back();
        }
        return style;
    }

    // Applies the tag (the text between < and >); false when it is not a
    // tag of the subset, or a closing tag with nothing to close.
    bool Apply(std::string_view tag, bool& isLineBreak)
    {
        isLineBreak = false;
        if (tag == "br" || tag == "br/" || tag == "br /") {
            isLineBreak = true;
            return true;
        }
        // Names must match exactly, so "B" or "b " stays text.
        if (tag == "b") {
            ++_boldDepth;
            return true;
        }
        if (tag == "i") {
            ++_italicDepth;
            return true;
        }
        if (tag == "/b") {
            return Close(_boldDepth);
        }
        if (tag == "/i") {
            return Close(_italicDepth);
        }
        if (tag == "/color") {
            return Pop(_colors);
        }
        if (tag == "/size") {
            return Pop(_sizes);
        }
        if (tag.starts_with("color=")) {
            if (auto color = ParseHexColor(Unquote(tag.substr(6)))) {
                _colors.push_back(*color);
                return true;
            }
            return false;
        }
        if (tag.starts_with("size=")) {
            if (auto size = ParseSize(Unquote(tag.substr(5)))) {
                _sizes.push_back(*size);
                return true;
            }
        }
        return false;
    }

private:
    static std::string_view Unquote(std::string_view value)
    {
        // The length test keeps a lone quote from serving as both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            return value.substr(1, value.size() - 2);
        }
        return value;
    }
    static bool Close(int& depth)
    {
        if (depth == 0) {
            return false;
        }
        --depth;
        return true;
    }
    template <class T>
    static bool Pop(std::vector<T>& values)
    {
        if (values.empty()) {
            return false;
        }
        values.pop_back();
        return true;
    }

    TextStyle _base;
    // A depth is enough for on/off styles; colours and sizes need the outer value back when a tag
    // closes.
    int _boldDepth = 0;
    int _italicDepth = 0;
    std::vector<Color> _colors;
    std::vector<float> _sizes;
};

}  // namespace

std::vector<MarkupPiece> ParseMarkup(std::string_view text, TextStyle base, bool isRichText)
{
    std::vector<MarkupPiece> pieces;
    StyleStack styles(base);
    auto append = [&](std::string_view chunk) {
        const TextStyle style = styles.Current();
        // Equal neighbours merge, so "a<b></b>c" gives a single piece "ac".
        if (!pieces.empty() && !pieces.back().isLineBreak && pieces.back().style == style) {
            pieces.back().text.append(chunk);
        } else {
            pieces.push_back({std::string(chunk), style, false});
        }
    };
    // The break keeps the current style, which gives an empty line its height in the layout.
    auto lineBreak = [&] { pieces.push_back({{}, styles.Current(), true}); };

    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\n') {
            lineBreak();
            ++at;
            continue;
        }
        // Dropped, so "\r\n" makes one break.
        if (c == '\r') {
            ++at;
            continue;
        }
        if (c == '<' && isRichText) {
            // Stopping at either bracket lets a stray '<' stay text without swallowing a later
            // tag, as in "1 < 2 <b>x".
            const std::size_t close = text.find_first_of("<>", at + 1);
            if (close != std::string_view::npos && text[close] == '>') {
                bool isLineBreak = false;
                if (styles.Apply(text.substr(at + 1, close - at - 1), isLineBreak)) {
                    if (isLineBreak) {
                        lineBreak();
                    }
                    at = close + 1;
                    continue;
                }
            }
        }
        // Plain text up to the next character that may need a decision.
        std::size_t end = text.find_first_of(isRichText ? "\n\r<" : "\n\r", at + 1);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        append(text.substr(at, end - at));
        // The search started after the current character, so a rejected '<' joins the chunk and
        // the loop always advances.
        at = end;
    }
    return pieces;
}

// Break pieces have no text, so "a\nb" gives "ab".
std::string PlainText(std::string_view text, bool isRichText)
{
    std::string plain;
    for (const MarkupPiece& piece : ParseMarkup(text, {}, isRichText)) {
        plain += piece.text;
    }
    return plain;
}

}  // namespace engine
