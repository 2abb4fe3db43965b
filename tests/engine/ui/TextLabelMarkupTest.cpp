/*
 * Parses small markup strings and compares the resulting pieces with a compact text picture, which
 * lets one table cover styles, line breaks and malformed tags. Colour values and the plain-text
 * form have tests of their own, since the picture only tells that a colour is set.
 */
#include "engine/ui/TextLabelMarkup.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// A compact picture of the pieces: "text" with B/I flags, "|" for a break.
std::string Describe(const std::vector<MarkupPiece>& pieces)
{
    std::string out;
    for (const MarkupPiece& piece : pieces) {
        if (!out.empty()) {
            out += " ";
        }
        if (piece.isLineBreak) {
            out += "|";
            // A break carries no text, so its style is left out of the picture.
            continue;
        }
        out += "[" + piece.text + "]";
        if (HasStyle(piece.style.fontStyle, FontStyle::Bold)) {
            out += "B";
        }
        if (HasStyle(piece.style.fontStyle, FontStyle::Italic)) {
            out += "I";
        }
        // 10 is the base size the table test passes to ParseMarkup, so only a size set by a tag
        // shows. The two values must change together.
        if (piece.style.size != 10.0f) {
            out += "@" + std::to_string(static_cast<int>(piece.style.size));
        }
        if (piece.style.color) {
            out += "#";
        }
    }
    return out;
}

TEST(TextLabelMarkupTest, TagsStyleTheTextAndLeaveIt)
{
    struct Case {
        std::string_view text;
        std::string_view pieces;
    };
    // Tags may overlap: in the third case the bold closes while the italic is still open, so "c"
    // stays italic.
    const Case cases[] = {
        {"plain", "[plain]"},
        {"<b>bold</b> rest", "[bold]B [ rest]"},
        {"<b>a<i>b</b>c</i>d", "[a]B [b]BI [c]I [d]"},
        {"<size=20>big</size>", "[big]@20"},
        {"<size=\"14\">q</size>", "[q]@14"},
        {"<color=#ff0000>red</color>", "[red]#"},
        {"one<br>two<br/>three\nfour", "[one] | [two] | [three] | [four]"},
        {"<br><br>", "| |"},
        // Not of the subset, malformed or closing nothing: kept as text.
        {"<wave>hi</wave>", "[<wave>hi</wave>]"},
        {"</b>x", "[</b>x]"},
        {"<size=big>x", "[<size=big>x]"},
        {"<size=-3>x", "[<size=-3>x]"},
        {"<color=red>x", "[<color=red>x]"},
        {"<color=#12345>x", "[<color=#12345>x]"},
        {"a < b > c", "[a < b > c]"},
        {"a <b", "[a <b]"},
        {"<<b>x</b>", "[<] [x]B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(ParseMarkup(c.text, {FontStyle::Normal, 10.0f, std::nullopt})), c.pieces) << c.text;
    }
}

TEST(TextLabelMarkupTest, ColourTagsReadSixOrEightHexDigits)
{
    const auto pieces = ParseMarkup("<color=#336699>a</color><color=#FF000080>b</color>c", {});
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(pieces.size(), 3u);
    ASSERT_TRUE(pieces[0].style.color.has_value());
    // Six digits get full opacity, so 336699 reads as 336699FF; eight digits bring their own
    // alpha.
    EXPECT_EQ(*pieces[0].style.color, Color::FromHex(0x336699FF));
    EXPECT_EQ(*pieces[1].style.color, Color::FromHex(0xFF000080));
    EXPECT_FALSE(pieces[2].style.color.has_value());
}

TEST(TextLabelMarkupTest, PlainTextDropsTagsOnlyForRichText)
{
    // The break tag leaves nothing behind, not even a space, so "there" and "!" join.
    EXPECT_EQ(PlainText("<b>Hi</b> <color=#00ff00>there</color><br>!"), "Hi there!");
    EXPECT_EQ(PlainText("<b>Hi</b>", false), "<b>Hi</b>");
    // The two accented letters take two bytes each, so 9 bytes remain but 7 code points.
    EXPECT_EQ(utf8::CountCodePoints(PlainText("<i>d\xC3\xA9j\xC3\xA0</i> vu")), 7);
}

}  // namespace
