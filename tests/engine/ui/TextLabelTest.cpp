/*
 * Checks how TextLabel measures, wraps, aligns, cuts and auto-sizes text, by setting properties on
 * a label and reading the result back through Layout(), UsedFontSize() and the preferred-size
 * calls. Each test builds its label through a fixture, and the fixture's constructor or the test
 * itself first installs the font backend that supplies the metrics. Tests on real fonts compare
 * proportions and tolerances, while tests on the fixed-advance backend compare exact positions and
 * sizes. The installed backend is shared by the whole process, so the base fixture takes it out
 * again after each test. Layouts are expected to follow later changes to the text, rect, style and
 * backend by themselves.
 */
#include "support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneRevision.h"
#include "engine/host/sdl/SdlFontBackend.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/NullFontBackend.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystems.h"

#include <filesystem>
#include <limits>

namespace {

using namespace engine;

// Passed as the width and height to measure against, so that neither wrapping nor a height limit
// affects the result.
constexpr float kUnbounded = std::numeric_limits<float>::infinity();
const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Must be wider than 600 units on one line at size 24, because the tests wrap it at both 600 and
// 200 and expect different heights.
const char* const kParagraph =
    "Build a castle on the hill, then fill the moat with water and invite every neighbour to the opening.";

// Joins the runs of a line, so that a test can compare its words without depending on where a
// style change split them.
std::string LineText(const TextLine& line)
{
    std::string text;
    for (const GlyphRun& run : line.runs) {
        text += run.text;
    }
    return text;
}

// A label in a rect of the given size (pivot in the middle), measured with
// the backend the test installs.
class LabelTest : public enginetest::EngineFixture {
protected:
    // The backend is global state, and without this the next test would measure with whatever this
    // one installed. A derived fixture's members are destroyed before this body runs, so
    // RealFontLabelTest drops its own font reference while the backend is still installed.
    ~LabelTest() override { FontBackend::Install(nullptr); }

    // The returned reference belongs to the created object, so callers don't free it. Leaving out
    // the font gives the label a null one, which is how the fixed-advance tests run.
    TextLabel& MakeLabel(Vector2 size, std::shared_ptr<Font> font = nullptr)
    {
        GameObject& object = GameObject::Create("Label");
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetSizeDelta(size);
        auto& label = object.AddComponent<TextLabel>();
        label.SetFont(std::move(font));
        return label;
    }
};

// Measurements with DejaVu Sans through SDL_ttf.
class RealFontLabelTest : public LabelTest {
protected:
    RealFontLabelTest()
    {
        // Installed in the constructor so that the backend is in place before SetUp and the test
        // body, where the labels are made.
        FontBackend::Install(std::make_unique<SdlFontBackend>());
        font = Font::FromFile(kRegularFont, kBoldFont);
    }

    // A fatal failure in SetUp keeps the test body from running, so a machine without the font
    // reports the missing package instead of a list of wrong measurements.
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(kRegularFont)) << "install fonts-dejavu-core (scripts/packages.txt)";
    }

    std::shared_ptr<Font> font;
};

// Exact numbers with the fixed-advance backend: at size 20 every character
// advances 10, ascent 16, descent 4, lines 24 apart.
class NullFontLabelTest : public LabelTest {
protected:
    NullFontLabelTest() { FontBackend::Install(std::make_unique<NullFontBackend>()); }

    // The exact numbers in the tests rest on the size set here: n characters are 10n wide and n
    // lines are 24n high.
    TextLabel& Label(Vector2 size, std::string text)
    {
        TextLabel& label = MakeLabel(size);
        label.SetFontSize(20);
        label.SetText(std::move(text));
        return label;
    }
};

// Six narrow letters against six wide ones tell real advances from fixed ones, which would give
// both strings the same width. The label's own text stays unset, since GetPreferredValues measures
// the string it is given.
TEST_F(RealFontLabelTest, MeasuresWithTheFontsOwnAdvances)
{
    TextLabel& label = MakeLabel({400, 100}, font);
    label.SetFontSize(30);
    const float narrow = label.GetPreferredValues("iiiiii", kUnbounded, kUnbounded).x;
    const float wide = label.GetPreferredValues("WWWWWW", kUnbounded, kUnbounded).x;
    EXPECT_GT(narrow, 0.0f);
    EXPECT_GT(wide, narrow * 2.0f);
    const float bold = label.GetPreferredValues("<b>Hello</b>", kUnbounded, kUnbounded).x;
    // The tag must select the bold face without adding its own characters to the width.
    EXPECT_GT(bold, label.GetPreferredValues("Hello", kUnbounded, kUnbounded).x);
    const Vector2 line = label.GetPreferredValues("Hello", kUnbounded, kUnbounded);
    // At size 30 this expects about 34.8, and accepts 31.8 to 37.8.
    EXPECT_NEAR(line.y, 30.0f * 1.16f, 3.0f);  // DejaVu's line spacing is about 1.16 em
}

TEST_F(RealFontLabelTest, NarrowerLabelIsTallerForTheSameText)
{
    TextLabel& label = MakeLabel({600, 100}, font);
    label.SetFontSize(24);
    const Vector2 wide = label.GetPreferredValues(kParagraph, 600, kUnbounded);
    const Vector2 narrow = label.GetPreferredValues(kParagraph, 200, kUnbounded);
    EXPECT_LE(wide.x, 600.0f);
    EXPECT_LE(narrow.x, 200.0f);
    // Wrapping at a third of the width needs more lines. The factor of 1.5 leaves room for uneven
    // breaks while still ruling out an unwrapped result.
    EXPECT_GT(narrow.y, wide.y * 1.5f);

    label.SetText(kParagraph);
    // The preferred height wraps at the current rect width, so a 600 wide rect must agree with the
    // explicit measurement at 600, and after the resize with the one at 200.
    EXPECT_FLOAT_EQ(label.PreferredHeight(), wide.y);
    label.GetRectTransform().SetSizeDelta({200, 100});
    EXPECT_FLOAT_EQ(label.PreferredHeight(), narrow.y);
    // The preferred width is that of the unwrapped text, so it exceeds 600 even though the rect is
    // now only 200 wide.
    EXPECT_GT(label.PreferredWidth(), 600.0f);
}

// Tests the size search from both sides: the chosen size must fit the box, and the next whole size
// must not.
TEST_F(RealFontLabelTest, AutomaticSizingPicksTheLargestSizeThatFits)
{
    TextLabel& label = MakeLabel({300, 80}, font);
    label.SetText(kParagraph);
    label.SetAutoSizing(true);
    label.SetFontSizeRange(8, 72);
    const float used = label.UsedFontSize();
    EXPECT_LT(used, 72.0f);
    EXPECT_GE(used, 8.0f);
    EXPECT_FALSE(label.IsTextOverflowing());
    EXPECT_LE(label.Layout().size.y, 80.0f);

    // One size up no longer fits.
    TextLabel& probe = MakeLabel({300, 80}, font);
    // The probe has a fixed size in an identical box, so it shows what the search would have met
    // one step further.
    probe.SetText(kParagraph);
    probe.SetFontSize(used + 1);
    // Either result rules the larger size out: text that leaves the box, or text that fits only by
    // splitting a word between characters.
    EXPECT_TRUE(probe.IsTextOverflowing() || probe.Layout().hasBrokenWord);

    // A bigger box lets the text grow.
    label.GetRectTransform().SetSizeDelta({600, 300});
    EXPECT_GT(label.UsedFontSize(), used);
}

TEST_F(RealFontLabelTest, TagsAreNotVisibleCharactersAndUnknownTagsAre)
{
    TextLabel& label = MakeLabel({800, 100}, font);
    label.SetText("<color=#ff0000>Hello</color> <size=36>world</size>");
    // Only "Hello world" counts: 5 + 1 + 5 characters. The colour and size tags add nothing.
    EXPECT_EQ(label.Layout().characterCount, 11);
    const float tagged = label.GetPreferredValues("<color=#ff0000>Hello</color>", kUnbounded, kUnbounded).x;
    EXPECT_FLOAT_EQ(tagged, label.GetPreferredValues("Hello", kUnbounded, kUnbounded).x);

    label.SetText("<wave>Hello</wave>");
    // An unknown tag is kept as literal text, so 6 + 5 + 7 characters count.
    EXPECT_EQ(label.Layout().characterCount, 18);
    ASSERT_EQ(label.Layout().lines.size(), 1u);
    EXPECT_EQ(LineText(label.Layout().lines[0]), "<wave>Hello</wave>");
}

// Two tags in a row leave an empty line between them. That line has no text, but it takes up full
// height.
TEST_F(RealFontLabelTest, LineBreakTagsStartNewLines)
{
    TextLabel& label = MakeLabel({800, 400}, font);
    label.SetText("One<br>Two<br><br>Four");
    const TextLayout& layout = label.Layout();
    ASSERT_EQ(layout.lines.size(), 4u);
    EXPECT_EQ(LineText(layout.lines[0]), "One");
    EXPECT_EQ(LineText(layout.lines[1]), "Two");
    EXPECT_EQ(LineText(layout.lines[2]), "");
    EXPECT_EQ(LineText(layout.lines[3]), "Four");
    // Breaks are not characters: 3 + 3 + 0 + 4.
    EXPECT_EQ(layout.characterCount, 10);
    EXPECT_FLOAT_EQ(layout.size.y, 4.0f * label.GetPreferredValues("One", kUnbounded, kUnbounded).y);
    // The y axis points up, so later lines have smaller baselines.
    EXPECT_GT(layout.lines[0].baseline, layout.lines[1].baseline);
}

// A style change starts a new run, and the space after the closing tag belongs to the plain one.
// The runs must touch, with the second starting exactly where the first ends.
TEST_F(RealFontLabelTest, RunsRasterizeAsWhiteCoverageAsTallAsTheirBox)
{
    TextLabel& label = MakeLabel({400, 100}, font);
    label.SetText("<b>Hi</b> there");
    ASSERT_EQ(label.Layout().lines.size(), 1u);
    const std::vector<GlyphRun>& runs = label.Layout().lines[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "Hi");
    EXPECT_EQ(runs[1].text, " there");
    EXPECT_FLOAT_EQ(runs[1].position.x, runs[0].position.x + runs[0].width);
    std::string error;
    std::shared_ptr<Texture2D> pixels = label.RasterizeRun(runs[0], error);
    ASSERT_NE(pixels, nullptr) << error;
    EXPECT_EQ(pixels->Format(), TextureFormat::Alpha8);
    EXPECT_NEAR(static_cast<float>(pixels->Height()), runs[0].Bounds().height, 1.0f);
    EXPECT_NEAR(static_cast<float>(pixels->Width()), runs[0].width, 3.0f);
    // Size and format would also be right for a blank texture, so this counts the pixels that have
    // any coverage at all.
    int covered = 0;
    for (int y = 0; y < pixels->Height(); ++y) {
        for (int x = 0; x < pixels->Width(); ++x) {
            covered += pixels->GetPixel(x, y).a > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(covered, 20);
}

// Uses the base fixture, because it needs the SDL backend with a font file that doesn't exist. The
// widths, 3 x 10 and 4 x 10 at size 20, show that measuring falls back to fixed advances.
TEST_F(LabelTest, AFontThatCannotOpenLogsItsFileOnceAndStillLaysOut)
{
    FontBackend::Install(std::make_unique<SdlFontBackend>());
    TextLabel& label = MakeLabel({400, 100}, Font::FromFile("/nonexistent/Missing.ttf"));
    label.SetFontSize(20);
    label.SetText("abc");
    EXPECT_FLOAT_EQ(label.Layout().size.x, 30.0f);
    // New text forces a second layout with the same font. A failure that was not remembered would
    // be logged again here, and the count of errors below would be 2.
    label.SetText("abcd");
    EXPECT_FLOAT_EQ(label.Layout().size.x, 40.0f);
    const auto errors = log->Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/Missing.ttf"), std::string::npos) << errors[0];
}

// A width of 75 holds seven characters. "aaa bbb" takes 70 and adding " ccc" would take 110, so
// the break falls there, and the space at the break counts towards neither line's width.
TEST_F(NullFontLabelTest, WordsWrapAtTheRectWidth)
{
    TextLabel& label = Label({75, 200}, "aaa bbb ccc");
    const TextLayout& layout = label.Layout();
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(LineText(layout.lines[0]), "aaa bbb");
    EXPECT_EQ(LineText(layout.lines[1]), "ccc");
    EXPECT_FLOAT_EQ(layout.lines[0].width, 70.0f);
    EXPECT_EQ(layout.size, (Vector2{70, 48}));
    EXPECT_FALSE(layout.hasBrokenWord);

    // Without wrapping the text is one line of 110 units in a rect of 75, so it overflows
    // sideways.
    label.SetWordWrapping(false);
    ASSERT_EQ(label.Layout().lines.size(), 1u);
    EXPECT_TRUE(label.IsTextOverflowing());
}

// A width of 45 holds four characters, so the ten-letter word is cut after "abcd" and "efgh". The
// remaining "ij x" is 40 wide and still fits on one line.
TEST_F(NullFontLabelTest, AWordWiderThanTheRectBreaksBetweenCharacters)
{
    TextLabel& label = Label({45, 200}, "abcdefghij x");
    const TextLayout& layout = label.Layout();
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(LineText(layout.lines[0]), "abcd");
    EXPECT_EQ(LineText(layout.lines[1]), "efgh");
    // The rest of the word shares its line with what follows.
    EXPECT_EQ(LineText(layout.lines[2]), "ij x");
    EXPECT_TRUE(layout.hasBrokenWord);
}

// A word wider than the rect (a link) breaks after the last mark that joins
// its parts and fits ('/', '.', '?', '&', '='), and between characters only
// where no mark fits; such a break is no broken word. A run of marks ("//")
// stays together.
TEST_F(NullFontLabelTest, AWordWiderThanTheRectBreaksAfterAJoinMarkWhereOneFits)
{
    struct Case {
        const char* text;
        float width;  // 10 per character
        std::vector<std::string> lines;
        bool hasBrokenWord;
    };
    // In the first case seven characters fit, "ab/cdef", so the line goes back to the slash, and
    // "cdefg/h" likewise ends at its slash. In the second ten fit, and "org/x?id=1" goes back to
    // the equals sign. In the third the eight letters after the mark have none to break at, so one
    // is split off and the word counts as broken. The last case shows that a hyphen is a place to
    // break too.
    const Case cases[] = {
        {"ab/cdefg/hi", 75, {"ab/", "cdefg/", "hi"}, false},
        {"https://a.org/x?id=1&b=2", 105, {"https://a.", "org/x?id=", "1&b=2"}, false},
        {"aaaa&bbbbbbbb", 75, {"aaaa&", "bbbbbbb", "b"}, true},
        {"a//bcdefghij", 45, {"a//", "bcde", "fghi", "j"}, true},
        {"name-of-a-mod x", 75, {"name-", "of-a-", "mod x"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLabel& label = Label({c.width, 400}, c.text);
        const TextLayout& layout = label.Layout();
        std::vector<std::string> lines;
        for (const TextLine& line : layout.lines) {
            lines.push_back(LineText(line));
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(layout.hasBrokenWord, c.hasBrokenWord);
    }
}

// One label goes through all the cases, so each change of alignment must also lead to a new
// layout. A baseline lies 16 below the top of its line: at the top 50 - 16 = 34, in the middle 12
// - 16 = -4, at the bottom -26 - 16 = -42. A right-aligned line starts at 50 - 30 = 20. The
// justified case is the last line of its paragraph, so it stays on the left.
TEST_F(NullFontLabelTest, AlignmentPlacesLinesInTheRect)
{
    struct Case {
        HorizontalAlignment horizontal;
        VerticalAlignment vertical;
        float x;         // left of the line
        float baseline;  // of the only line
    };
    // Rect is 100 x 100 around the origin; the line "abc" is 30 wide, 24 high.
    const Case cases[] = {
        {HorizontalAlignment::Left, VerticalAlignment::Top, -50, 50 - 16},
        {HorizontalAlignment::Center, VerticalAlignment::Middle, -15, 12 - 16},
        {HorizontalAlignment::Right, VerticalAlignment::Bottom, 20, -50 + 24 - 16},
        {HorizontalAlignment::Justified, VerticalAlignment::Top, -50, 34},
    };
    TextLabel& label = Label({100, 100}, "abc");
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.horizontal) + " " + EnumName(c.vertical));
        label.SetHorizontalAlignment(c.horizontal);
        label.SetVerticalAlignment(c.vertical);
        const TextLayout& layout = label.Layout();
        ASSERT_EQ(layout.lines.size(), 1u);
        ASSERT_EQ(layout.lines[0].runs.size(), 1u);
        EXPECT_FLOAT_EQ(layout.lines[0].runs[0].position.x, c.x);
        EXPECT_FLOAT_EQ(layout.lines[0].baseline, c.baseline);
        // The box of a run goes from 4 below the baseline to 16 above it, 20 in all. The other 4
        // units of the line height are spacing and don't belong to it.
        EXPECT_EQ(layout.lines[0].runs[0].Bounds(), (Rect{c.x, c.baseline - 4, 30, 20}));
    }
}

TEST_F(NullFontLabelTest, JustifiedLinesFillTheWidthExceptAtTheEndOfAParagraph)
{
    TextLabel& label = Label({100, 200}, "aa bb cc dd ee<br>ff gg");
    label.SetHorizontalAlignment(HorizontalAlignment::Justified);
    const TextLayout& layout = label.Layout();
    ASSERT_EQ(layout.lines.size(), 3u);
    // "aa bb cc" is 80 wide: two spaces share the 20 left over.
    const std::vector<GlyphRun>& first = layout.lines[0].runs;
    // Each word becomes its own run, since the widened spaces mean that the words need separate
    // positions.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_FLOAT_EQ(first[0].position.x, -50.0f);
    // From the left edge: the word "aa" is 20, its ordinary space 10, and half of the 20 units
    // left over is 10.
    EXPECT_FLOAT_EQ(first[1].position.x, -50.0f + 20 + 10 + 10);
    EXPECT_FLOAT_EQ(first[2].position.x + first[2].width, 50.0f);
    // The last line of each paragraph stays left-aligned.
    EXPECT_EQ(layout.lines[1].runs.size(), 1u);
    EXPECT_EQ(LineText(layout.lines[1]), "dd ee");
    EXPECT_EQ(LineText(layout.lines[2]), "ff gg");
    EXPECT_FLOAT_EQ(layout.lines[2].runs[0].position.x, -50.0f);
}

// Two lines take 48 of the 50 units of height, and a third would need 72. "ccc ddd" already fills
// the width of 70, so the ellipsis, one character of 10 units stored as three UTF-8 bytes, has to
// replace the last letter.
TEST_F(NullFontLabelTest, OverflowModesDecideWhatHappensToTextThatDoesNotFit)
{
    struct Case {
        TextOverflow overflow;
        std::vector<std::string> lines;
        bool isTruncated;
    };
    // Three lines of text in a rect that holds two.
    const Case cases[] = {
        {TextOverflow::Overflow, {"aaa bbb", "ccc ddd", "eee"}, false},
        {TextOverflow::Truncate, {"aaa bbb", "ccc ddd"}, true},
        {TextOverflow::Ellipsis, {"aaa bbb", "ccc dd\xE2\x80\xA6"}, true},
    };
    TextLabel& label = Label({70, 50}, "aaa bbb ccc ddd eee");
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.overflow));
        label.SetOverflow(c.overflow);
        const TextLayout& layout = label.Layout();
        std::vector<std::string> lines;
        for (const TextLine& line : layout.lines) {
            lines.push_back(LineText(line));
            EXPECT_LE(line.width, 70.0f);
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(layout.isTruncated, c.isTruncated);
        EXPECT_TRUE(label.IsTextOverflowing());
        // The layout reports the height of the whole text, 3 x 24, even when lines were dropped,
        // so a caller can still tell how much room is needed.
        EXPECT_FLOAT_EQ(layout.size.y, 72.0f);
    }
}

// Five characters fit in 55 units. The ellipsis takes one of those places, while plain truncation
// keeps all five letters.
TEST_F(NullFontLabelTest, UnwrappedTextIsCutAtTheRectWidth)
{
    TextLabel& label = Label({55, 50}, "abcdefgh");
    label.SetWordWrapping(false);
    label.SetOverflow(TextOverflow::Ellipsis);
    EXPECT_EQ(LineText(label.Layout().lines[0]), "abcd\xE2\x80\xA6");
    label.SetOverflow(TextOverflow::Truncate);
    EXPECT_EQ(LineText(label.Layout().lines[0]), "abcde");
    label.SetText("abc");
    // Truncation is still switched on here, but 30 units fit in 55, so nothing is cut or reported
    // as cut.
    EXPECT_FALSE(label.IsTextOverflowing());
    EXPECT_FALSE(label.Layout().isTruncated);
}

TEST_F(NullFontLabelTest, SizeTagsChangeTheLineTheyAreOnAndScaleWithAutomaticSizing)
{
    TextLabel& label = Label({400, 200}, "a<size=40>b</size><br>c");
    const TextLayout& layout = label.Layout();
    ASSERT_EQ(layout.lines.size(), 2u);
    // The tallest run sets the line height: 1.2 x 40 = 48. The second line has only text of size
    // 20, so the two lines add up to 72.
    EXPECT_FLOAT_EQ(layout.lines[0].height, 48.0f);
    EXPECT_FLOAT_EQ(layout.lines[0].width, 10.0f + 20.0f);
    EXPECT_FLOAT_EQ(layout.lines[1].height, 24.0f);

    // Fitting 3 lines' worth into 36 units halves the sizes: 20 -> 10,
    // 40 -> 20.
    label.GetRectTransform().SetSizeDelta({400, 36});
    label.SetAutoSizing(true);
    label.SetFontSizeRange(1, 20);
    // At 10 the tagged text shrinks by the same ratio to 20, and the lines take 24 + 12 = 36. An
    // exact fit counts as fitting.
    EXPECT_FLOAT_EQ(label.UsedFontSize(), 10.0f);
    EXPECT_FLOAT_EQ(label.Layout().lines[0].height, 24.0f);
    EXPECT_FLOAT_EQ(label.Layout().lines[1].height, 12.0f);
}

// Even at the minimum of 12 a single line is 14.4 high in a box of 10. The search must still
// return a size within its range and let the text overflow.
TEST_F(NullFontLabelTest, AutomaticSizingFallsBackToTheMinimumWhenNothingFits)
{
    TextLabel& label = Label({30, 10}, "a very long text that cannot fit");
    label.SetAutoSizing(true);
    label.SetFontSizeRange(12, 40);
    EXPECT_FLOAT_EQ(label.UsedFontSize(), 12.0f);
    EXPECT_TRUE(label.IsTextOverflowing());
}

TEST_F(NullFontLabelTest, SettingTheSameTextChangesNothing)
{
    TextLabel& label = Label({100, 100}, "same");
    // Lays out the text before the revision is read, so that the comparison below sees only what
    // the setters do.
    label.Layout();
    const std::uint64_t before = SceneRevision::Current();
    label.SetText("same");
    label.SetFontSize(20);
    EXPECT_EQ(SceneRevision::Current(), before);
    label.SetText("other");
    EXPECT_NE(SceneRevision::Current(), before);
    EXPECT_EQ(label.Text(), "other");
    EXPECT_EQ(LineText(label.Layout().lines[0]), "other");
}

// Only the rect and the backend change here, and the label is not told about either. The text is
// 110 wide: one line in 200 units, and three in 40, where each line holds a single word.
TEST_F(NullFontLabelTest, LayoutFollowsTheRectAndTheFontBackend)
{
    TextLabel& label = Label({200, 100}, "aaa bbb ccc");
    EXPECT_EQ(label.Layout().lines.size(), 1u);
    label.GetRectTransform().SetSizeDelta({40, 100});
    EXPECT_EQ(label.Layout().lines.size(), 3u);

    // A newly installed backend measures differently; the next layout uses it.
    struct WideFace final : FontFace {
        FontMetrics Metrics(int size, FontStyle) override { return {1.0f * size, 0.0f, 1.0f * size}; }
        // Ten times the fixed backend's advance at size 20, so the 11 characters measure 1100 and
        // can't be mistaken for the earlier 110.
        float MeasureWidth(std::string_view text, int, FontStyle) override { return 100.0f * text.size(); }
        std::shared_ptr<Texture2D> Rasterize(std::string_view, int, FontStyle, std::string&) override
        {
            return nullptr;
        }
    };
    struct WideBackend final : FontBackend {
        // Ignores the path and succeeds for any font, so the label needs no font file to use this
        // backend.
        std::unique_ptr<FontFace> Open(const std::filesystem::path&, std::string&) override
        {
            return std::make_unique<WideFace>();
        }
    };
    // Wide enough for both 110 and 1100, so the text stays on one line and only the new
    // measurements can change the width.
    label.GetRectTransform().SetSizeDelta({2000, 100});
    EXPECT_FLOAT_EQ(label.Layout().size.x, 110.0f);
    FontBackend::Install(std::make_unique<WideBackend>());
    EXPECT_FLOAT_EQ(label.Layout().size.x, 1100.0f);
    label.ForceMeshUpdate();
    ASSERT_EQ(label.Layout().lines.size(), 1u);
    EXPECT_FLOAT_EQ(label.Layout().lines[0].width, 1100.0f);
}

// The fitter changes the rect when a frame runs, not when the text is set, so each expectation
// follows a call to Frame().
TEST_F(NullFontLabelTest, AFitterGrowsTheLabelToItsTextAtTheEndOfTheFrame)
{
    InstallUiSystems(Rt());
    TextLabel& label = Label({75, 10}, "aaa bbb");
    auto& fitter = label.GetGameObject().AddComponent<ContentSizeFitter>();
    fitter.SetVerticalFit(FitMode::PreferredSize);
    Rt().Frame();
    EXPECT_FLOAT_EQ(label.GetRectTransform().GetRect().height, 24.0f);

    label.SetText("aaa bbb ccc ddd eee");
    Rt().Frame();
    // At 75 wide the text wraps into three lines of 24. Only the vertical fit is set, so the width
    // must stay as it was.
    EXPECT_FLOAT_EQ(label.GetRectTransform().GetRect().height, 72.0f);
    EXPECT_FLOAT_EQ(label.GetRectTransform().GetRect().width, 75.0f);
    EXPECT_FALSE(label.IsTextOverflowing());
}

// A colour tag replaces red, green and blue but not alpha, so fading a label through its own
// colour fades its tagged runs as well.
TEST_F(NullFontLabelTest, RunsTakeTheirTagColourWithTheLabelAlpha)
{
    TextLabel& label = Label({400, 100}, "a<color=#ff0000>b</color>");
    label.SetColor({0, 0, 1, 0.5f});
    const std::vector<GlyphRun>& runs = label.Layout().lines[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(label.RunColor(runs[0]), (Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(label.RunColor(runs[1]), (Color{1, 0, 0, 0.5f}));
}

}  // namespace

namespace {

TEST_F(NullFontLabelTest, FontSizesFromCodeStayWithinTheDrawableRange)
{
    // 3e9 as a minimum, or a maximum near the int limit, overflowed the
    // size search; now every size ends at kMaxFontPixelSize.
    TextLabel& label = Label({400, 200}, "a");
    label.SetAutoSizing(true);
    label.SetFontSizeRange(3e9f, 3e9f);
    EXPECT_FLOAT_EQ(label.UsedFontSize(), static_cast<float>(kMaxFontPixelSize));
    // The maximum is the largest float below 2^31, so it still converts to an int, but adding to
    // it or doubling it there would overflow.
    label.SetFontSizeRange(1.0f, 2147483520.0f);
    EXPECT_LE(label.UsedFontSize(), static_cast<float>(kMaxFontPixelSize));
    // Comparisons with NaN are false, so a plain range check could let it through. The used size
    // must still be at least 1.
    label.SetFontSizeRange(std::nanf(""), std::nanf(""));
    EXPECT_GE(label.UsedFontSize(), 1.0f);
    label.SetAutoSizing(false);
    // With automatic sizing off there is no search, so this checks that a directly set size is
    // limited as well.
    label.SetFontSize(1e30f);
    EXPECT_FLOAT_EQ(label.UsedFontSize(), static_cast<float>(kMaxFontPixelSize));
    EXPECT_FALSE(label.Layout().lines.empty());
}

// A size that is out of range makes the tag count as unknown, and its characters are shown as
// written. A size of 1000 is still accepted, so only the "x" is left visible.
TEST_F(NullFontLabelTest, SizeTagsBeyondTheDrawableRangeStayText)
{
    TextLabel& label = Label({4000, 200}, "<size=1e9>x</size>");
    EXPECT_EQ(LineText(label.Layout().lines.at(0)), "<size=1e9>x</size>");
    label.SetText("<size=1000>x</size>");
    EXPECT_EQ(LineText(label.Layout().lines.at(0)), "x");
}

}  // namespace

namespace {

TEST_F(NullFontLabelTest, AWordOfManyStyledPiecesBreaksIntoFullLines)
{
    // 500 pieces of four characters, in one word: every line of 100 units
    // takes ten characters, cutting pieces where it ends.
    std::string text;
    for (int i = 0; i < 500; ++i) {
        // Neighbouring pieces differ in style, so they remain separate runs, yet no space stands
        // between them and the whole text is one word.
        text += i % 2 == 0 ? "<b>abcd</b>" : "<color=#ff0000>efgh</color>";
    }
    TextLabel& label = Label({100, 100000}, text);
    const TextLayout& layout = label.Layout();
    // 500 x 4 characters make 2000, at ten to a line. The rect is far higher than the 4800 units
    // they need, so height plays no part.
    ASSERT_EQ(layout.lines.size(), 200u);
    EXPECT_EQ(LineText(layout.lines[0]), "abcdefghab");
    EXPECT_EQ(LineText(layout.lines[1]), "cdefghabcd");
    // The pattern repeats every eight characters. This line starts at character 1990, which is 6
    // past a multiple of eight, hence "gh" first.
    EXPECT_EQ(LineText(layout.lines[199]), "ghabcdefgh");
    for (const TextLine& line : layout.lines) {
        EXPECT_FLOAT_EQ(line.width, 100.0f);
    }
}

}  // namespace
