/*
 * Drives a text input field through the engine's own input queue and checks what comes out: the
 * edit buffer, the label text, the events, the clipboard, the caret rect given to the host and the
 * objects drawn under the label. A test queues pointer, text, composition or key input and runs a
 * frame so that the field handles it before the next check. Expected states are written as marked
 * strings, which Parse turns into a starting state and Mark produces from the buffer. Two tables
 * cover editing and double presses, and single tests cover focus, blinking, scrolling and events.
 */
#include "UiEventFixture.h"

#include "engine/platform/Desktop.h"
#include "engine/platform/RecordingDesktop.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/MotionPreference.h"
#include "engine/ui/TextLabel.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace engine;
using enginetest::UiEventFixture;

// A field 600 x 80 at the screen centre with a text label of size 20 (the
// stand-in font advances 10 units a code point), a placeholder, a caret, a
// selection and a composition underline.
class InputFieldTest : public UiEventFixture {
protected:
    // The recording desktop goes in before the field exists, so clipboard calls made during a test
    // reach the recorder. The frame at the end lets the new objects take their layout before a
    // test presses at a screen position.
    InputFieldTest()
    {
        Desktop::Install(std::make_unique<RecordingDesktop>());
        field = &MakeField("Field", {0.0f, 0.0f});
        Rt().Frame();
    }
    // Desktop::Install works on shared state and not on this object, so the recorder is taken out
    // again here and does not outlive the test.
    ~InputFieldTest() override { Desktop::Install(nullptr); }

    // Builds the field and its parts under the canvas and returns the component, which belongs to
    // its game object. Tests can call it again for a second field, as long as the offset keeps the
    // two from overlapping.
    InputField& MakeField(std::string name, Vector2 offset)
    {
        GameObject& object = Box(std::move(name), *canvas, offset, {600, 80});
        auto& input = object.AddComponent<InputField>();
        auto makeLabel = [&](const char* labelName) -> TextLabel& {
            GameObject& child = GameObject::Create(labelName, &object);
            auto& rect = child.AddComponent<RectTransform>();
            // Anchors at both corners with a zero size delta stretch the label over the whole
            // field. The label's left edge is then the field's left edge, which AtCharacter relies
            // on when it counts from x = 240.
            rect.SetAnchorMin({0, 0});
            rect.SetAnchorMax({1, 1});
            rect.SetSizeDelta({0, 0});
            auto& label = child.AddComponent<TextLabel>();
            label.SetFontSize(20.0f);
            // The labels and decorations take no raycasts, so a press inside the field is not
            // caught by one of its own parts.
            label.SetRaycastTarget(false);
            return label;
        };
        TextLabel& text = makeLabel("Text");
        TextLabel& placeholder = makeLabel("Placeholder");
        placeholder.SetText("Search");
        auto decoration = [&](const char* decorationName) -> Graphic* {
            // The decorations hang under the text label and not under the field. Their positions
            // are in the label's space, and they move along when a long text scrolls by shifting
            // the label.
            GameObject& child = GameObject::Create(decorationName, &text.GetGameObject());
            child.AddComponent<RectTransform>();
            auto& image = child.AddComponent<Image>();
            image.SetRaycastTarget(false);
            return &image;
        };
        // Span and IsShown find these parts by path, such as Text/Caret, so the names here and the
        // paths in the tests must change together.
        input.SetParts(&text, &placeholder, decoration("Caret"), decoration("Selection"), decoration("Underline"));
        return input;
    }

    // The part's rect in the text label's space: left edge and width.
    static std::pair<float, float> Span(const char* part, InputField& input)
    {
        // The result is used without a null check, so the part has to be one of the decorations
        // that MakeField created.
        GameObject* object = input.GetGameObject().Find(std::string("Text/") + part);
        const auto& rect = static_cast<RectTransform&>(object->GetTransform());
        return {rect.AnchoredPosition().x, rect.SizeDelta().x};
    }
    static bool IsShown(const char* path, InputField& input)
    {
        GameObject* object = input.GetGameObject().Find(path);
        // Asks for the state in the hierarchy, so a part also counts as hidden when one of its
        // parents is inactive.
        return object != nullptr && object->ActiveInHierarchy();
    }

    // Two taps at one place with no RunFor between them count as a double press. A test that wants
    // separate presses has to let time pass or tap further away.
    void Tap(Vector2 position)
    {
        Down(position);
        Up(position);
    }
    // Queued text reaches the field when the frame runs, so its effect can be checked as soon as
    // this returns.
    void Type(std::string text)
    {
        Rt().GetInput().QueueText(std::move(text));
        Rt().Frame();
    }
    void Key(EditKey key, int modifiers = EditModifier::None)
    {
        Rt().GetInput().QueueEditKey(key, modifiers);
        Rt().Frame();
    }
    // The screen point of the gap after `characters` code points of the
    // field's text (the field's left edge is at x = 240).
    static Vector2 AtCharacter(int characters) { return {240.0f + 10.0f * static_cast<float>(characters), 960.0f}; }

    // Set in the constructor and valid for the whole test; the game object owns the component.
    InputField* field = nullptr;
};

// ---- the editing table -----------------------------------------------------

// A state is written as its text with '|' at the caret and '^' at the anchor
// of a selection (no '^': nothing selected).
struct EditState {
    std::string text;
    // Caret and anchor are byte offsets into the UTF-8 text, not counts of characters. After the
    // six Cyrillic letters of "привет" the caret is 12.
    std::size_t caret = 0;
    std::size_t anchor = 0;
};

// Takes the markers out and records where they stood as the length of the text read so far.
// "a^bc|d" gives the text "abcd" with anchor 1 and caret 3. Reading byte by byte is enough,
// because the bytes of a multi-byte UTF-8 character never equal '|' or '^'; a case's own text
// cannot contain these two signs.
EditState Parse(std::string_view marked)
{
    EditState state;
    bool hasAnchor = false;
    for (const char c : marked) {
        if (c == '|') {
            state.caret = state.text.size();
        } else if (c == '^') {
            state.anchor = state.text.size();
            hasAnchor = true;
        } else {
            state.text += c;
        }
    }
    if (!hasAnchor) {
        // With no anchor in the string the two offsets are equal, which is how SetSelection is
        // given a plain caret.
        state.anchor = state.caret;
    }
    return state;
}

// The reverse of Parse, so a failed comparison prints both states in the same notation. The anchor
// is written only for a real selection, which matches strings that have no '^'.
std::string Mark(const TextEditBuffer& buffer)
{
    std::string marked;
    const std::string& text = buffer.Text();
    // Runs one step past the last byte, because a caret or anchor at the end of the text stands at
    // offset size() and would otherwise be lost.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (buffer.HasSelection() && i == buffer.Anchor()) {
            marked += '^';
        }
        if (i == buffer.Caret()) {
            marked += '|';
        }
        if (i < text.size()) {
            marked += text[i];
        }
    }
    return marked;
}

// One step of a case: typed text, a composition, or an edit key.
struct EditStep {
    // The kind decides which of the other fields count: text for typing, text and cursor for a
    // composition, key and modifiers for an edit key.
    TextInputEvent::Kind kind;
    std::string text;
    EditKey key = EditKey::Left;
    int modifiers = EditModifier::None;
    int cursor = 0;
};
EditStep Typed(std::string text)
{
    return {TextInputEvent::Kind::Text, std::move(text)};
}
EditStep Composed(std::string text, int cursor = 0)
{
    // The key and modifiers are fillers here; they have to be given because cursor comes after
    // them in the aggregate.
    return {TextInputEvent::Kind::Composition, std::move(text), EditKey::Left, 0, cursor};
}
EditStep Pressed(EditKey key, int modifiers = EditModifier::None)
{
    return {TextInputEvent::Kind::Key, {}, key, modifiers};
}

struct EditCase {
    const char* name;
    // Both start and expected are in the notation of Parse. Expected describes the buffer, which
    // does not contain a composition still in progress.
    const char* start;
    std::vector<EditStep> steps;
    const char* expected;
    // What the field shows (text with the composition), when it differs.
    const char* shown = nullptr;
    // Zero sets no limit, as the paste cases with 0 show. Otherwise it counts whole clusters, so a
    // letter with its mark uses up one place.
    int maxLength = 0;
    const char* clipboard = "";
};

// GoogleTest finds this by its name and argument types and prints the case name in messages
// instead of the raw bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr int kShift = EditModifier::Shift;
constexpr int kWord = EditModifier::Word;
// e + combining acute; a flag of two regional indicators; a family joined
// by zero-width joiners; a Hangul syllable of three jamo.
#define E_ACUTE "e\xCC\x81"
// As macros these join with neighbouring literals at compile time, which a constant could not do.
// Each one is a single cluster made of several code points: the flag is 8 bytes, the family 18 and
// the Hangul syllable 9, and the caret has to cross each in one step.
#define FLAG "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"
#define FAMILY "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
#define HANGUL "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB"

// With a maximum of 4, "ab" leaves room for two clusters, so the accented letter and the flag go
// in and "x" is dropped. With a maximum of 3, typing "xyz" over "bc" first frees two places, so
// "xy" fits. A selection is removed from the buffer as soon as a composition starts, which is why
// the buffer becomes "|c" while the label shows "xc". Some literals are split in two because a hex
// escape takes in every hex digit after it: "\xFF" followed directly by "b" would be read as one
// escape.
const EditCase kEditCases[] = {
    {"TypingInsertsAtTheCaret", "a|c", {Typed("b")}, "ab|c"},
    {"TypingAMarkJoinsTheLetterBeforeIt", "ne|", {Typed("\xCC\x81"), Pressed(EditKey::Left)}, "n|" E_ACUTE},
    {"BackspaceRemovesALetterWithItsMark", "n" E_ACUTE "|", {Pressed(EditKey::Backspace)}, "n|"},
    {"DeleteRemovesAWholeFlag", "|" FLAG "x", {Pressed(EditKey::Delete)}, "|x"},
    {"ArrowsStepOverAJoinedFamily", "a" FAMILY "|", {Pressed(EditKey::Left)}, "a|" FAMILY},
    {"ArrowsStepOverAJamoSyllable", "|" HANGUL "b", {Pressed(EditKey::Right)}, HANGUL "|b"},
    {"TypingReplacesTheSelection", "h^ell|o", {Typed("ipp")}, "hipp|o"},
    {"BackspaceRemovesTheSelectionOnly", "a|bc^d", {Pressed(EditKey::Backspace)}, "a|d"},
    {"ShiftArrowsGrowTheSelection", "abc|", {Pressed(EditKey::Left, kShift), Pressed(EditKey::Left, kShift)}, "a|bc^"},
    {"AnArrowCollapsesTheSelectionToItsEnd", "a^bc|d", {Pressed(EditKey::Left)}, "a|bcd"},
    {"ShiftHomeSelectsToTheStart", "ab|cd", {Pressed(EditKey::Home, kShift)}, "|ab^cd"},
    {"EndMovesToTheEnd", "|abcd", {Pressed(EditKey::End)}, "abcd|"},
    {"WordLeftGoesToTheWordStart", "one two| three", {Pressed(EditKey::Left, kWord)}, "one |two three"},
    {"WordLeftSkipsPunctuationFirst", "foo, |bar", {Pressed(EditKey::Left, kWord)}, "|foo, bar"},
    {"WordRightGoesToTheNextWordEnd", "one| two three", {Pressed(EditKey::Right, kWord)}, "one two| three"},
    {"WordJumpsKeepMarksInTheWord", "|caf" E_ACUTE " au", {Pressed(EditKey::Right, kWord)}, "caf" E_ACUTE "| au"},
    {"WordJumpsReadCyrillic", "привет мир|", {Pressed(EditKey::Left, kWord)}, "привет |мир"},
    {"ShiftWordRightSelectsAWord", "|один два", {Pressed(EditKey::Right, kShift | kWord)}, "^один| два"},
    {"WordBackspaceRemovesTheWordBefore", "hello world|", {Pressed(EditKey::Backspace, kWord)}, "hello |"},
    {"WordDeleteRemovesTheWordAfter", "|hello world", {Pressed(EditKey::Delete, kWord)}, "| world"},
    {"BackspaceAtTheStartDoesNothing", "|ab", {Pressed(EditKey::Backspace)}, "|ab"},
    {"PasteStripsLineBreaks", "x|", {Pressed(EditKey::Paste)}, "xonetwothree|", nullptr, 0, "one\ntwo\r\nthree\n"},
    {"PasteReplacesTheSelection", "^abc|", {Pressed(EditKey::Paste)}, "new|", nullptr, 0, "new"},
    {"CutTakesTheSelectionOut",
     "a^bc|d",
     {Pressed(EditKey::Cut), Pressed(EditKey::End), Pressed(EditKey::Paste)},
     "adbc|",
     nullptr,
     0,
     ""},
    {"SelectAllThenTypingReplacesEverything", "ab|c", {Pressed(EditKey::SelectAll), Typed("z")}, "z|"},
    {"TypingStopsAtTheMaximumLength", "abc|", {Typed("defg")}, "abcde|", nullptr, 5},
    {"TheMaximumCountsClustersNotCodePoints", "ab|", {Typed(E_ACUTE FLAG "x")}, "ab" E_ACUTE FLAG "|", nullptr, 4},
    {"AFullFieldTakesNoMore", "abc|", {Typed("d"), Pressed(EditKey::Paste)}, "abc|", nullptr, 3, "zz"},
    {"TypingReplacesASelectionEvenWhenFull", "a^bc|", {Typed("xyz")}, "axy|", nullptr, 3},
    {"ACompositionShowsAtTheCaretUntilCommitted", "a|b", {Composed("n", 1), Composed("ni", 2)}, "a|b", "anib"},
    {"ACommitReplacesTheComposition", "a|b", {Composed("ni", 2), Typed("\xE4\xBD\xA0")}, "a\xE4\xBD\xA0|b"},
    {"AnEmptyCompositionEndsItUnchanged", "a|", {Composed("ni", 2), Composed("")}, "a|", "a"},
    {"ACompositionReplacesTheSelection", "^ab|c", {Composed("x", 1)}, "|c", "xc"},
    {"InvalidBytesBecomeReplacementCharacters",
     "|",
     {Typed("a\xFF"
            "b")},
     "a\xEF\xBF\xBD"
     "b|"},
    {"ControlCharactersAreDropped",
     "|",
     {Typed("a\tb\x01"
            "c")},
     "abc|"},
};

class InputFieldEditTest : public InputFieldTest, public testing::WithParamInterface<EditCase> {};

// Sets up the start state, sends the steps one at a time, then compares the buffer and the label
// separately.
TEST_P(InputFieldEditTest, EditsAsTheTableSays)
{
    const EditCase& c = GetParam();
    std::string error;
    // The clipboard is filled before the steps so that Paste has its text. The assertion stops the
    // case here if the clipboard could not be set.
    ASSERT_TRUE(Desktop::SetClipboardText(c.clipboard, error));
    field->SetMaxLength(c.maxLength);
    const EditState start = Parse(c.start);
    field->SetText(start.text);
    // Must come after SetText, because the offsets refer to the new text. Focusing afterwards
    // leaves the selection as it is, and the cases that start with one depend on that.
    field->SetSelection(start.anchor, start.caret);
    field->Focus();
    for (const EditStep& step : c.steps) {
        switch (step.kind) {
        case TextInputEvent::Kind::Text:
            Rt().GetInput().QueueText(step.text);
            break;
        case TextInputEvent::Kind::Composition:
            Rt().GetInput().QueueComposition(step.text, step.cursor);
            break;
        case TextInputEvent::Kind::Key:
            Rt().GetInput().QueueEditKey(step.key, step.modifiers);
            break;
        }
        // One frame for each step, so a step acts on the result of the one before. A composition
        // followed by a commit is seen as two events in two frames.
        Rt().Frame();
    }
    EXPECT_EQ(Mark(field->Buffer()), c.expected);
    const std::string shown = c.shown != nullptr ? c.shown : Parse(c.expected).text;
    // The label is checked as well because a composition appears there and not in the buffer:
    // composing "ni" in "a|b" leaves the buffer alone while the label reads "anib".
    EXPECT_EQ(field->GetGameObject().Find("Text")->GetComponent<TextLabel>()->Text(), shown);
}

// The last argument makes the case name part of the test name, so names in the table must be
// unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, InputFieldEditTest, testing::ValuesIn(kEditCases),
                         [](const testing::TestParamInfo<EditCase>& test) { return std::string(test.param.name); });

// ---- focus, pointer and what the field shows ---------------------------------

TEST_F(InputFieldTest, APressFocusesAndAsksForTheKeyboardAPressElsewhereGivesItBack)
{
    std::vector<bool> changes;
    field->OnFocusChanged.Subscribe([&](bool focused) { changes.push_back(focused); });
    EXPECT_FALSE(Rt().GetInput().IsTextInputActive());

    Tap(kCentre);
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(InputField::Focused(), field);
    EXPECT_TRUE(Rt().GetInput().IsTextInputActive());
    EXPECT_TRUE(IsShown("Text/Caret", *field));
    Type("ab");
    EXPECT_EQ(field->Text(), "ab");

    // The field covers y from 920 to 1000, so this press lands well outside it and takes the focus
    // away.
    Tap({540.0f, 200.0f});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(InputField::Focused(), nullptr);
    EXPECT_FALSE(Rt().GetInput().IsTextInputActive());
    EXPECT_FALSE(IsShown("Text/Caret", *field));
    // Text typed without a focused field goes nowhere.
    Type("c");
    EXPECT_EQ(field->Text(), "ab");
    // Exactly one gain and one loss: neither the typing nor the text sent after the blur may
    // report a further change.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(InputFieldTest, OnlyOneFieldHasTheFocus)
{
    // 300 units away from a field 80 high, so the two do not overlap.
    InputField& other = MakeField("Other", {0.0f, 300.0f});
    Rt().Frame();
    field->Focus();
    // Focusing the second field has to blur the first at once; no frame runs before the checks.
    other.Focus();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_TRUE(other.IsFocused());
    Type("x");
    EXPECT_EQ(field->Text(), "");
    EXPECT_EQ(other.Text(), "x");
}

TEST_F(InputFieldTest, AnInactiveOrDisabledFieldTakesNoFocusAndLosesIt)
{
    // A field that is not interactable refuses the focus both from code and from a press.
    field->SetInteractable(false);
    field->Focus();
    Tap(kCentre);
    EXPECT_FALSE(field->IsFocused());

    field->SetInteractable(true);
    field->Focus();
    ASSERT_TRUE(field->IsFocused());
    // Deactivation drops the focus and ends text input immediately, without waiting for a frame.
    // Asking for the focus while inactive has no effect either.
    field->GetGameObject().SetActive(false);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(Rt().GetInput().IsTextInputActive());
    field->Focus();
    EXPECT_FALSE(field->IsFocused());
}

TEST_F(InputFieldTest, APressPlacesTheCaretAndADragSelects)
{
    field->SetText("abcdef");
    // x = 260 is 20 units into the label, the gap after "ab". The caret is 3 units wide and
    // centred on that gap, so its left edge is at 18.5.
    Down(AtCharacter(2));
    EXPECT_EQ(Mark(field->Buffer()), "ab|cdef");
    EXPECT_EQ(Span("Caret", *field).first, 20.0f - 1.5f);
    // Past the end lands at the end; a drag back selects.
    MoveTo(AtCharacter(1) + Vector2{30.0f, 0.0f});
    // The anchor stays at 2 where the press began and the caret follows the pointer to 1. The
    // selection therefore starts at 10 and is 10 wide.
    MoveTo(AtCharacter(1));
    Up(AtCharacter(1));
    EXPECT_EQ(Mark(field->Buffer()), "a|b^cdef");
    EXPECT_TRUE(IsShown("Text/Selection", *field));
    EXPECT_EQ(Span("Selection", *field), (std::pair{10.0f, 10.0f}));
    // Past the end of the text but still inside the field, so the caret goes to the end. The
    // distance from the earlier press keeps this from counting as a double press.
    Tap(AtCharacter(40));
    EXPECT_EQ(Mark(field->Buffer()), "abcdef|");
    EXPECT_FALSE(IsShown("Text/Selection", *field));
}

TEST_F(InputFieldTest, AShiftPressExtendsTheSelectionFromTheCaret)
{
    field->SetText("abcdef");
    Tap(AtCharacter(2));
    Rt().RunFor(1.0);  // not a double press
    // Queued directly because this press carries a modifier. Shift keeps the anchor at 2 and moves
    // just the caret, here to 5.
    Rt().GetInput().QueuePointerDown(AtCharacter(5), KeyModifiers::Shift);
    Rt().Frame();
    Up(AtCharacter(5));
    EXPECT_EQ(Mark(field->Buffer()), "ab^cde|f");
    // Back past the anchor: the selection turns round it.
    Rt().RunFor(1.0);
    Rt().GetInput().QueuePointerDown(AtCharacter(1), KeyModifiers::Shift);
    Rt().Frame();
    Up(AtCharacter(1));
    EXPECT_EQ(Mark(field->Buffer()), "a|b^cdef");
    EXPECT_TRUE(IsShown("Text/Selection", *field));
}

// A double press at the gap after `at` code points selects what the table
// says.
struct WordCase {
    const char* name;
    const char* text;
    // Counts code points, as AtCharacter does, while the marks in expected become byte offsets. At
    // 8 in "привет мир" the press falls after the first letter of the second word.
    int at;
    const char* expected;
};

void PrintTo(const WordCase& c, std::ostream* out)
{
    *out << c.name;
}

// A press that touches a word at either edge takes the word: gap 3 in "foo, bar" lies between
// "foo" and the comma and selects "foo". A press that touches no word takes the whole run of other
// characters, so gap 4 selects the comma and the space. The caret ends up on the right of the
// selection, and empty text selects nothing.
const WordCase kWordCases[] = {
    {"InsideAWord", "one two three", 5, "one ^two| three"},
    {"AtAWordsStart", "one two three", 4, "one ^two| three"},
    {"AtAWordsEnd", "one two three", 7, "one ^two| three"},
    {"TheFirstWord", "one two", 0, "^one| two"},
    {"TheLastWord", "one two", 7, "one ^two|"},
    {"PunctuationEndsAWord", "foo, bar", 3, "^foo|, bar"},
    {"BetweenWordsTheGap", "foo, bar", 4, "foo^, |bar"},
    {"LeadingSpaces", "   b", 1, "^   |b"},
    {"TrailingSpaces", "ab  ", 4, "ab^  |"},
    {"MarksStayInTheirWord", "caf" E_ACUTE " au", 2, "^caf" E_ACUTE "| au"},
    {"Cyrillic", "привет мир", 8, "привет ^мир|"},
    {"DigitsAreWordCharacters", "v4.2 ok", 1, "^v4|.2 ok"},
    {"AnEmptyField", "", 0, "|"},
};

class InputFieldWordTest : public InputFieldTest, public testing::WithParamInterface<WordCase> {};

// Both taps come without a pause between them, so the second completes the double press and
// replaces the caret set by the first.
TEST_P(InputFieldWordTest, ADoublePressSelectsAWord)
{
    const WordCase& c = GetParam();
    field->SetText(c.text);
    Tap(AtCharacter(c.at));
    Tap(AtCharacter(c.at));
    EXPECT_EQ(Mark(field->Buffer()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, InputFieldWordTest, testing::ValuesIn(kWordCases),
                         [](const testing::TestParamInfo<WordCase>& test) { return std::string(test.param.name); });

TEST_F(InputFieldTest, PressesOnlyCountAsADoublePressWhenQuickAndNear)
{
    field->SetText("one two");
    // Too slow: the second press places the caret.
    Tap(AtCharacter(1));
    // 0.6 s is longer than the double press allows. The same pause further down keeps a new group
    // of taps from joining the one before it.
    Rt().RunFor(0.6);
    Tap(AtCharacter(1));
    EXPECT_EQ(Mark(field->Buffer()), "o|ne two");
    // Too far apart.
    Rt().RunFor(0.6);
    Tap(AtCharacter(1));
    // Quick enough, but 40 units from the first tap, so it counts as a fresh single press.
    Tap(AtCharacter(5));
    EXPECT_EQ(Mark(field->Buffer()), "one t|wo");
    // A third quick press selects everything.
    Rt().RunFor(0.6);
    Tap(AtCharacter(5));
    Tap(AtCharacter(5));
    EXPECT_EQ(Mark(field->Buffer()), "one ^two|");
    // The press count goes on from the double press: one places the caret, two select the word,
    // three select the whole text.
    Tap(AtCharacter(5));
    EXPECT_EQ(Mark(field->Buffer()), "^one two|");
}

TEST_F(InputFieldTest, TheCaretBlinksOnTheRuntimesClockAndStaysLitWhileTyping)
{
    Tap(kCentre);
    ASSERT_TRUE(field->IsFocused());
    // Sampled mid-phase: lit, dark, lit again, 0.53 s each.
    std::vector<bool> lit;
    // Starting a quarter second in puts the samples near 0.25, 0.78, 1.31 and 1.84 s. The phases
    // change at 0.53, 1.06 and 1.59 s, so a small shift in frame times cannot move a sample into
    // the next phase.
    Rt().RunFor(0.25);
    for (int i = 0; i < 4; ++i) {
        lit.push_back(IsShown("Text/Caret", *field));
        Rt().RunFor(0.53);
    }
    EXPECT_EQ(lit, (std::vector<bool>{true, false, true, false}));
    // Typing lights it at once, and it stays lit while the keys come.
    Type("a");
    EXPECT_TRUE(IsShown("Text/Caret", *field));
    // The rounds last 1.8 s together, longer than three phases, so the caret stays lit only if
    // each key restarts the blink. The pause of 0.3 s is shorter than one phase.
    for (int i = 0; i < 6; ++i) {
        Rt().RunFor(0.3);
        Type("b");
        EXPECT_TRUE(IsShown("Text/Caret", *field)) << i;
    }
    // So does moving it.
    Rt().RunFor(0.8);
    // 0.8 s after the last key lies in the dark phase. This is asserted first, because otherwise
    // the check after the key press would prove nothing.
    ASSERT_FALSE(IsShown("Text/Caret", *field));
    Key(EditKey::Left);
    EXPECT_TRUE(IsShown("Text/Caret", *field));
}

TEST_F(InputFieldTest, WithReducedMotionTheCaretStaysLit)
{
    // This is a static setting and not one of the field, so it is put back below before the test
    // goes on.
    MotionPreference::SetReduced(true);
    Tap(kCentre);
    bool isAlwaysLit = true;
    // Four seconds cover more than seven blink phases, so a caret that still blinked would be
    // caught dark.
    for (int i = 0; i < 40; ++i) {
        Rt().RunFor(0.1);
        isAlwaysLit = isAlwaysLit && IsShown("Text/Caret", *field);
    }
    MotionPreference::SetReduced(false);
    EXPECT_TRUE(isAlwaysLit);
    // Blurred, it goes, whatever the preference.
    Tap({540.0f, 200.0f});
    EXPECT_FALSE(IsShown("Text/Caret", *field));
}

TEST_F(InputFieldTest, TheHostLearnsWhereTheCaretIsForTheInputMethodsWindow)
{
    Tap(kCentre);
    Type("abc");
    // The rect is in screen units: the gap after "abc" is at x = 270, so the left edge is 268.5.
    // The height is checked just for being positive and crossing the field's centre line.
    const Rect atEnd = Rt().GetInput().TextInputCaret();
    // The caret is 3 units wide, centred on the gap after "abc".
    EXPECT_FLOAT_EQ(atEnd.x, AtCharacter(3).x - 1.5f);
    EXPECT_FLOAT_EQ(atEnd.width, 3.0f);
    EXPECT_GT(atEnd.height, 0.0f);
    EXPECT_LE(atEnd.y, kCentre.y);
    EXPECT_GE(atEnd.y + atEnd.height, kCentre.y);
    Key(EditKey::Home);
    EXPECT_FLOAT_EQ(Rt().GetInput().TextInputCaret().x, AtCharacter(0).x - 1.5f);
    // A composition moves it with its own cursor.
    Rt().GetInput().QueueComposition("ni", 2);
    Rt().Frame();
    // With the caret at the start, the label shows the composition before "abc". Its cursor 2 puts
    // the caret 20 units in, although the caret in the buffer has not moved.
    EXPECT_FLOAT_EQ(Rt().GetInput().TextInputCaret().x, AtCharacter(2).x - 1.5f);
}

TEST_F(InputFieldTest, ThePlaceholderShowsWhileEmptyAndTheUnderlineWhileComposing)
{
    EXPECT_TRUE(IsShown("Placeholder", *field));
    field->Focus();
    Rt().GetInput().QueueComposition("ni", 2);
    Rt().Frame();
    // The placeholder follows what is shown and not the buffer: Text() is still empty here, yet
    // the composed letters must not overlap the hint.
    EXPECT_FALSE(IsShown("Placeholder", *field));
    EXPECT_TRUE(IsShown("Text/Underline", *field));
    EXPECT_EQ(Span("Underline", *field), (std::pair{0.0f, 20.0f}));
    EXPECT_EQ(field->Text(), "");
    Type("\xE4\xBD\xA0");
    EXPECT_FALSE(IsShown("Text/Underline", *field));
    // The committed character is three bytes long but one cluster, so a single Backspace empties
    // the field and the placeholder returns.
    Key(EditKey::Backspace);
    EXPECT_TRUE(IsShown("Placeholder", *field));
}

TEST_F(InputFieldTest, EveryChangeIsReportedAndEnterSubmits)
{
    std::vector<std::string> values;
    std::vector<std::string> submitted;
    field->OnValueChanged.Subscribe([&](const std::string& text) { values.push_back(text); });
    field->OnSubmit.Subscribe([&](const std::string& text) { submitted.push_back(text); });
    field->Focus();
    Type("o");
    Type("r");
    Key(EditKey::Left);  // no change
    Key(EditKey::Enter);
    // Left put the caret between the two letters, so this removes "o" and leaves "r". Enter came
    // earlier and submitted "or" without changing the text or giving up the focus.
    Key(EditKey::Backspace);
    // A change made from code is reported just like a typed one.
    field->SetText("new");
    EXPECT_EQ(values, (std::vector<std::string>{"o", "or", "r", "new"}));
    EXPECT_EQ(submitted, (std::vector<std::string>{"or"}));
    EXPECT_TRUE(field->IsFocused());
}

TEST_F(InputFieldTest, CopyPutsTheSelectionOnTheClipboard)
{
    // The cast holds because the fixture's constructor installed this type.
    auto& desktop = static_cast<RecordingDesktop&>(Desktop::Current());
    field->SetText("one two");
    field->SetSelection(4, 7);
    field->Focus();
    Key(EditKey::Copy);
    EXPECT_EQ(desktop.ClipboardText(), "two");
    EXPECT_EQ(field->Text(), "one two");
    // Nothing selected: the clipboard keeps what it had.
    Key(EditKey::End);
    Key(EditKey::Copy);
    EXPECT_EQ(desktop.ClipboardText(), "two");
}

TEST_F(InputFieldTest, ALongTextScrollsToKeepTheCaretInView)
{
    field->Focus();
    Type(std::string(80, 'w'));  // 800 units in a 600-unit field
    auto& label = static_cast<RectTransform&>(field->GetGameObject().Find("Text")->GetTransform());
    // The caret at 800 has to fit into 600, which moves the label left by about 200. The looser
    // limit leaves room for a small margin at the edge.
    EXPECT_LT(label.AnchoredPosition().x, -190.0f);
    Key(EditKey::Home);
    EXPECT_EQ(label.AnchoredPosition().x, 0.0f);
}

}  // namespace
