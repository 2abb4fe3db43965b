// Keyboard focus over a small screen of buttons: reading order, arrows,
// submitting, scopes that hold the focus, the ring and scrolling into sight.
#include "UiEventFixture.h"

#include "engine/input/Input.h"
#include "engine/platform/Desktop.h"
#include "engine/platform/RecordingDesktop.h"
#include "engine/ui/AccessibilityTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace engine;
using enginetest::UiEventFixture;

// The tests act on focus from outside: they queue a key or a touch, run a frame, then ask the
// navigator what is focused. Positions are offsets on a 1080 by 1920 page with y pointing up, so a
// larger y reads earlier.
class FocusNavigatorTest : public UiEventFixture {
protected:
    FocusNavigatorTest()
    {
        // The page is a focus scope of its own, so a test that adds an overlay with another scope
        // has two of them competing for the focus.
        page = &Box("Page", *canvas, {0, 0}, {1080, 1920}, false);
        page->AddComponent<FocusScope>();
    }

    // The handler copies the name and counts into the fixture's map. An entry first appears when a
    // button is clicked or when a test looks its name up with [], so the size of the map tells
    // whether other buttons were clicked too.
    Button& MakeButton(const std::string& name, GameObject& parent, Vector2 offset, Vector2 size = {200, 100})
    {
        GameObject& object = Box(name, parent, offset, size);
        auto& button = object.AddComponent<Button>();
        button.OnClick.Subscribe([this, name] { ++clicks[name]; });
        return button;
    }

    // One press is one queued key down and one frame, so the result can be read as soon as this
    // returns. No key up is queued.
    void Press(int key, KeyModifiers modifiers = KeyModifiers::None)
    {
        Rt().GetInput().QueueKeyDown(key, modifiers);
        Rt().Frame();
    }

    FocusNavigator& Navigator() { return eventSystem->Navigator(); }

    // Having a word for "nothing focused" lets a failed comparison print a readable name where
    // reading through the null pointer would crash.
    std::string FocusedName()
    {
        const GameObject* focused = Navigator().Focused();
        return focused != nullptr ? focused->Name() : "<none>";
    }

    // The names focus visits on `count` presses of `key`.
    std::vector<std::string> Walk(int key, int count, KeyModifiers modifiers = KeyModifiers::None)
    {
        // Each name is taken after its press, so the control focused before the walk is not in the
        // list.
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            Press(key, modifiers);
            names.push_back(FocusedName());
        }
        return names;
    }

    // Two rows and a lone button below them; B sits a little higher than A
    // and C a little lower, and all three read as one row.
    void MakeGrid()
    {
        // The offsets differ by at most 50 while the buttons are 100 high, so the three overlap
        // vertically. An order by height alone would give B, A, C, which is what the row grouping
        // has to prevent.
        MakeButton("A", *page, {-300, 600});
        MakeButton("B", *page, {0, 630});
        MakeButton("C", *page, {300, 580});
        MakeButton("D", *page, {-300, 300});
        MakeButton("E", *page, {300, 300});
        MakeButton("F", *page, {0, 0});
        // These two lie where a careless search would land on them: Disabled is right between D
        // and E and straight above F, and Hidden is straight below F.
        MakeButton("Disabled", *page, {0, 300}).SetInteractable(false);
        MakeButton("Hidden", *page, {0, -300}).GetGameObject().SetActive(false);
        Rt().Frame();
    }

    GameObject* page = nullptr;
    std::map<std::string, int> clicks;
};

// Six controls can take the focus, so the seventh Tab shows the wrap from F to A. The first
// Shift+Tab then wraps the other way, from A back to F.
TEST_F(FocusNavigatorTest, TabWalksTheControlsInReadingOrderAndWrapsBothWays)
{
    MakeGrid();
    EXPECT_EQ(Navigator().Focused(), nullptr);
    EXPECT_EQ(Walk(KeyCode::Tab, 7), (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "A"}));
    EXPECT_EQ(Walk(KeyCode::Tab, 2, KeyModifiers::Shift), (std::vector<std::string>{"F", "E"}));
}

TEST_F(FocusNavigatorTest, ShiftTabWithNothingFocusedStartsAtTheLastControl)
{
    MakeGrid();
    EXPECT_EQ(Walk(KeyCode::Tab, 1, KeyModifiers::Shift), std::vector<std::string>{"F"});
}

TEST_F(FocusNavigatorTest, ArrowsMoveToTheNearestControlInTheirDirectionAndStopAtTheEdge)
{
    MakeGrid();
    struct Case {
        std::string from;
        int key;
        std::string to;
    };
    // C right, F down and A up stay put, since arrows do not wrap as Tab does. From F, both D and
    // E are 300 up and 300 to the side, and the tie goes to D. E down reaches F although it lies
    // 300 to the left, so a control need not be straight ahead.
    const std::vector<Case> cases{
        {"A", KeyCode::RightArrow, "B"}, {"B", KeyCode::RightArrow, "C"}, {"C", KeyCode::RightArrow, "C"},
        {"A", KeyCode::DownArrow, "D"},  {"C", KeyCode::DownArrow, "E"},  {"D", KeyCode::RightArrow, "E"},
        {"E", KeyCode::DownArrow, "F"},  {"F", KeyCode::UpArrow, "D"},    {"F", KeyCode::DownArrow, "F"},
        {"A", KeyCode::UpArrow, "A"},    {"E", KeyCode::LeftArrow, "D"},  {"D", KeyCode::UpArrow, "A"},
    };
    for (const Case& c : cases) {
        // Setting the focus directly makes each case independent of where the one before it ended.
        Navigator().Focus(page->Find(c.from));
        Press(c.key);
        EXPECT_EQ(FocusedName(), c.to) << "from " << c.from << " with key " << c.key;
    }
}

TEST_F(FocusNavigatorTest, EnterAndSpaceClickTheFocusedButtonOnlyWhileItIsInteractable)
{
    MakeGrid();
    Press(KeyCode::Tab);
    Press(KeyCode::Return);
    Press(KeyCode::Space);
    EXPECT_EQ(clicks["A"], 2);
    page->Find("A")->GetComponent<Button>()->SetInteractable(false);
    Press(KeyCode::Return);
    EXPECT_EQ(clicks["A"], 2);
    // Focus keeps its place on the disabled control, and Tab goes on from there.
    EXPECT_EQ(FocusedName(), "A");
    EXPECT_EQ(Walk(KeyCode::Tab, 1), std::vector<std::string>{"B"});
    // Only A has an entry: neither the presses on the disabled button nor the move to B clicked
    // anything else.
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(FocusNavigatorTest, ADialogOnTopHoldsFocusAndClosingItBringsBackTheControlThatOpenedIt)
{
    MakeGrid();
    GameObject& overlay = MakeCanvas("Overlay", 10);
    GameObject& dialog = Box("Dialog", overlay, {0, 0}, {800, 600});
    dialog.AddComponent<FocusScope>();
    MakeButton("Ok", dialog, {-150, -200});
    MakeButton("Cancel", dialog, {150, -200});
    // The dialog starts inactive so that it opens through E's click, while E has the focus. That
    // makes E the control to come back to.
    dialog.SetActive(false);
    clicks.clear();
    // This is a second subscriber beside the counting one from MakeButton. It holds the dialog by
    // reference, which works because the click comes while this test is still running.
    page->Find("E")->GetComponent<Button>()->OnClick.Subscribe([&] { dialog.SetActive(true); });

    Walk(KeyCode::Tab, 5);
    ASSERT_EQ(FocusedName(), "E");
    Press(KeyCode::Return);
    // The dialog becomes active in the middle of the frame that handles Return, so one more frame
    // runs before the focus is checked.
    Rt().Frame();
    // The dialog's first control takes the focus, and nothing outside it is reached.
    EXPECT_EQ(FocusedName(), "Ok");
    EXPECT_EQ(Walk(KeyCode::Tab, 3), (std::vector<std::string>{"Cancel", "Ok", "Cancel"}));
    Press(KeyCode::DownArrow);
    EXPECT_EQ(FocusedName(), "Cancel");

    // Focus has moved among the dialog's buttons since it opened, yet it returns to E and not to
    // the page's first control.
    dialog.SetActive(false);
    Rt().Frame();
    EXPECT_EQ(FocusedName(), "E");
}

// The set-up is close to the dialog test, with an active scope on a second canvas, but its canvas
// group does not block raycasts. Tab therefore keeps walking the page, and Gone is not visited.
TEST_F(FocusNavigatorTest, AScopeThatLetsTouchesThroughDoesNotTakeTheFocus)
{
    MakeGrid();
    GameObject& overlay = MakeCanvas("Overlay", 10);
    GameObject& leaving = Box("Leaving", overlay, {0, 0}, {800, 600});
    leaving.AddComponent<FocusScope>();
    leaving.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    MakeButton("Gone", leaving, {0, 0});
    Rt().Frame();
    EXPECT_EQ(Walk(KeyCode::Tab, 2), (std::vector<std::string>{"A", "B"}));
}

TEST_F(FocusNavigatorTest, TheRingShowsAroundTheFocusedControlUntilATouchThatMovesFocusQuietly)
{
    MakeGrid();
    EXPECT_FALSE(Navigator().IsRingVisible());
    Walk(KeyCode::Tab, 4);
    ASSERT_EQ(FocusedName(), "D");
    ASSERT_TRUE(Navigator().IsRingVisible());
    // The ring is measured by its first child. It must stick out past the control on all four
    // sides, yet add less than 40 to its width, so a ring around the whole page would fail.
    const Rect control = RectOf(*page->Find("D")).ScreenRect();
    const Rect ring = RectOf(*Navigator().Ring()->Child(0)).ScreenRect();
    EXPECT_LT(ring.XMin(), control.XMin());
    EXPECT_GT(ring.XMax(), control.XMax());
    EXPECT_LT(ring.YMin(), control.YMin());
    EXPECT_GT(ring.YMax(), control.YMax());
    EXPECT_LT(ring.width, control.width + 40.0f);

    // A tap on B: no ring, but B has the focus, and Tab goes on from B.
    const Vector2 b = RectOf(*page->Find("B")).ScreenRect().Center();
    Down(b);
    Up(b);
    EXPECT_FALSE(Navigator().IsRingVisible());
    EXPECT_EQ(FocusedName(), "B");
    EXPECT_EQ(clicks["B"], 1);
    EXPECT_EQ(Walk(KeyCode::Tab, 1), std::vector<std::string>{"C"});
    EXPECT_TRUE(Navigator().IsRingVisible());
}

// The view shows 400 units of a 1500 unit list, so about two and a half rows fit and most of the
// steps down depend on scrolling. Each row is compared with the view's screen rect, with half a
// unit of slack for rounding.
TEST_F(FocusNavigatorTest, FocusScrollsARowOfAScrollViewIntoSightAndTheListKeepsItsPlaceInTheOrder)
{
    MakeButton("Title", *page, {0, 300});
    GameObject& view = Box("View", *page, {0, 0}, {600, 400});
    view.AddComponent<RectMask>();
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.SetHorizontal(false);
    GameObject& content = Box("Content", view, {0, 0}, {600, 1500}, false);
    auto& contentRect = RectOf(content);
    // The content hangs from the top edge of the view: it is stretched to the view's width, has
    // its pivot at the top and grows 1500 downwards.
    contentRect.SetAnchorMin({0, 1});
    contentRect.SetAnchorMax({1, 1});
    contentRect.SetPivot({0.5f, 1});
    contentRect.SetSizeDelta({0, 1500});
    contentRect.SetAnchoredPosition({0, 0});
    scroll.SetContent(&contentRect);
    scroll.SetViewport(&RectOf(view));
    for (int i = 0; i < 10; ++i) {
        Button& row = MakeButton("Row" + std::to_string(i), content, {0, 0}, {560, 140});
        auto& rect = RectOf(row.GetGameObject());
        // Rows are 140 high at a pitch of 150, placed from the top of the content. Row0 is at -75
        // and Row9 at -1425, so ten rows fill the 1500 exactly.
        rect.SetAnchorMin({0.5f, 1});
        rect.SetAnchorMax({0.5f, 1});
        rect.SetAnchoredPosition({0, -75.0f - 150.0f * static_cast<float>(i)});
    }
    Rt().Frame();
    const Rect viewRect = RectOf(view).ScreenRect();
    EXPECT_EQ(Walk(KeyCode::Tab, 1), std::vector<std::string>{"Title"});
    for (int i = 0; i < 10; ++i) {
        Press(KeyCode::DownArrow);
        ASSERT_EQ(FocusedName(), "Row" + std::to_string(i));
        const Rect row = RectOf(*Navigator().Focused()).ScreenRect();
        EXPECT_GE(row.YMin(), viewRect.YMin() - 0.5f) << i;
        EXPECT_LE(row.YMax(), viewRect.YMax() + 0.5f) << i;
    }
    // Scrolled to its end, the list has moved its first rows above the
    // title; it still reads after the title, in its own order.
    EXPECT_EQ(Walk(KeyCode::Tab, 3), (std::vector<std::string>{"Title", "Row0", "Row1"}));
    // The three Tabs ended on Row1, so eight more reach Row9, and nine steps up from there reach
    // Row0.
    Walk(KeyCode::Tab, 8);
    ASSERT_EQ(FocusedName(), "Row9");
    // And back up to the first.
    Walk(KeyCode::UpArrow, 9);
    EXPECT_EQ(FocusedName(), "Row0");
    EXPECT_LE(RectOf(*Navigator().Focused()).ScreenRect().YMax(), viewRect.YMax() + 0.5f);
    EXPECT_GE(RectOf(*Navigator().Focused()).ScreenRect().YMin(), viewRect.YMin() - 0.5f);
}

TEST_F(FocusNavigatorTest, ATextFieldTakesTheFocusInItsTurnTypingGoesToItAndEscapeOrTabLeaveIt)
{
    // Install is called on the class and not on the fixture, so the test pairs it with a second
    // call at its end.
    Desktop::Install(std::make_unique<RecordingDesktop>());
    MakeButton("Back", *page, {-400, 800});
    GameObject& object = Box("Search", *page, {0, 600}, {600, 80});
    auto& field = object.AddComponent<InputField>();
    GameObject& text = Box("Text", object, {0, 0}, {600, 80}, false);
    text.AddComponent<TextLabel>();
    GameObject& placeholder = Box("Placeholder", object, {0, 0}, {600, 80}, false);
    placeholder.AddComponent<TextLabel>().SetText("Search mods");
    field.SetParts(text.GetComponent<TextLabel>(), placeholder.GetComponent<TextLabel>(), nullptr, nullptr, nullptr);
    MakeButton("Row", *page, {0, 300});
    int backKeys = 0;
    Rt().Frame();

    // Arriving by Tab is enough to start editing: the field reports focus and text input becomes
    // active without a click or Return.
    EXPECT_EQ(Walk(KeyCode::Tab, 2), (std::vector<std::string>{"Back", "Search"}));
    EXPECT_TRUE(field.IsFocused());
    EXPECT_TRUE(Rt().GetInput().IsTextInputActive());
    Rt().GetInput().QueueText("ore");
    Rt().Frame();
    EXPECT_EQ(field.Text(), "ore");
    // The page yields one node each for Back, Search and Row, and the field's two labels add none.
    // The field is named by its placeholder even though it now holds "ore".
    const auto nodes = AccessibilityTree::Build(*page);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(RoleWord(nodes[1].role), "textfield");
    EXPECT_EQ(nodes[1].name, "Search mods");
    EXPECT_TRUE(nodes[1].isFocused);

    // Escape leaves the field, and nothing else hears that back key.
    Rt().GetInput().QueueKeyDown(KeyCode::Back);
    Rt().Frame();
    // The key state is read after the frame in which the field handled the key, so zero means that
    // the field used it up.
    backKeys += Input::GetKeyDown(KeyCode::Back) ? 1 : 0;
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(backKeys, 0);
    // The field's own focus and the navigator's are separate: editing has ended, but the navigator
    // still stands on Search and the next Tab counts from there.
    EXPECT_EQ(FocusedName(), "Search");

    // Back into it with Shift+Tab and Tab, and out again with Tab.
    Walk(KeyCode::Tab, 1, KeyModifiers::Shift);
    // Shift+Tab has moved to Back, so this Tab arrives at the field afresh, and arriving starts
    // editing again.
    EXPECT_EQ(Walk(KeyCode::Tab, 1), std::vector<std::string>{"Search"});
    EXPECT_TRUE(field.IsFocused());
    EXPECT_EQ(Walk(KeyCode::Tab, 1), std::vector<std::string>{"Row"});
    EXPECT_FALSE(field.IsFocused());
    EXPECT_FALSE(Rt().GetInput().IsTextInputActive());
    Desktop::Install(nullptr);
}

}  // namespace
