/*
 * Checks how pointer input becomes events on scene objects: which graphics a raycast hits and in
 * what order, which ancestor handles an event, and when a press turns into a click or a drag.
 * Recorder components append "<object>.<event>" lines to the fixture's journal, and the tests
 * compare the whole sequence, so order, duplicates and unwanted events all count. The three
 * recorders differ in the interfaces they implement, because the event system chooses its target
 * by what an object can handle. The last tests cover a press that is cut short, a second event
 * system and a handler that throws.
 */
#include "UiEventFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace engine;
using enginetest::UiEventFixture;

// Writes every pointer event it receives into a journal as "<object>.<event>"
// and keeps the event data of the last one.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // May stay null, in which case only the last event is kept; the two smaller recorders need a
    // journal before their first event.
    std::vector<std::string>* journal = nullptr;
    // A copy, so a test can look at the position, delta and drag target after the dispatch is
    // over.
    PointerEventData last;

    void OnPointerEnter(PointerEventData& e) override { Note("Enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("Exit", e); }
    void OnPointerDown(PointerEventData& e) override { Note("Down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("Click", e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Note("Init", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("BeginDrag", e); }
    void OnDrag(PointerEventData& e) override { Note("Drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("EndDrag", e); }

private:
    void Note(const char* event, PointerEventData& e)
    {
        // Stored before the journal test, so it is kept even without a journal.
        last = e;
        if (journal != nullptr) {
            journal->push_back(Name() + "." + event);
        }
    }
};

// Handles only presses and clicks, as a button does.
class PressRecorder : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
public:
    // Used without a null test, so the component has to be added through Record, which sets it
    // before any event can arrive.
    std::vector<std::string>* journal = nullptr;
    void OnPointerDown(PointerEventData&) override { journal->push_back(Name() + ".Down"); }
    void OnPointerUp(PointerEventData&) override { journal->push_back(Name() + ".Up"); }
    void OnPointerClick(PointerEventData&) override { journal->push_back(Name() + ".Click"); }
};

// Handles only drags, as a scroll view does.
class DragRecorder : public Component,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    // Also used without a null test and set by Record.
    std::vector<std::string>* journal = nullptr;
    void OnInitializePotentialDrag(PointerEventData&) override { journal->push_back(Name() + ".Init"); }
    void OnBeginDrag(PointerEventData&) override { journal->push_back(Name() + ".BeginDrag"); }
    void OnDrag(PointerEventData&) override { journal->push_back(Name() + ".Drag"); }
    void OnEndDrag(PointerEventData&) override { journal->push_back(Name() + ".EndDrag"); }
};

// The fixture owns the journal, and every recorder added through Record writes into the same one,
// so the lines show the order of events across objects.
class EventSystemTest : public UiEventFixture {
protected:
    // The scene goes first: its teardown still sends exits into the journal.
    ~EventSystemTest() override { runtime.reset(); }

    template <class T = Recorder>
    T& Record(GameObject& object)
    {
        auto& recorder = object.AddComponent<T>();
        // Points at a member of the fixture, so the recorder must not outlive it; the destructor
        // above sees to that.
        recorder.journal = &journal;
        return recorder;
    }

    // Only the press, click and drag events, without hover.
    std::vector<std::string> Presses() const
    {
        std::vector<std::string> result;
        for (const auto& line : journal) {
            // Hover is told apart by the text of the line, so no object in these tests may have
            // ".Enter" or ".Exit" in its name.
            if (line.find(".Enter") == std::string::npos && line.find(".Exit") == std::string::npos) {
                result.push_back(line);
            }
        }
        return result;
    }

    // Belongs to the derived class and would be destroyed before the base's runtime if the
    // destructor didn't end the runtime first.
    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

// Nearly all boxes overlap the centre, so one raycast there tests every rule at once. Names
// missing from the result are as important as those in it.
TEST_F(EventSystemTest, RaycastOrdersBySortingOrderThenHierarchyAndSkipsWhatCannotBeHit)
{
    GameObject& panel = Box("Panel", *canvas, {}, {600, 600});
    Box("Child", panel, {}, {200, 200});
    Box("Hidden", panel, {}, {200, 200}).SetActive(false);
    // Two ways to take a graphic out of the raycast: it is no target, or the component is
    // disabled.
    Box("NoTarget", panel, {}, {200, 200}).GetComponent<Graphic>()->SetRaycastTarget(false);
    Box("Disabled", panel, {}, {200, 200}).GetComponent<Graphic>()->SetEnabled(false);
    GameObject& passThrough = Box("PassThroughGroup", panel, {}, {300, 300}, false);
    // Set on the parent, so the graphic below it is skipped through its group and not by a switch
    // of its own.
    passThrough.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    Box("PassThrough", passThrough, {}, {200, 200});
    GameObject& locked = Box("Locked", panel, {}, {200, 200});
    // Not interactable but still blocking, so this box has to stay in the result.
    locked.AddComponent<CanvasGroup>().SetInteractable(false);
    GameObject& mask = Box("Mask", panel, {200, 200}, {50, 50}, false);
    mask.AddComponent<RectMask>();
    // The offsets cancel out, 200 - 200 = 0, so the box lies over the centre, but the 50 x 50 mask
    // around (200, 200) doesn't reach there and clips the hit away.
    Box("Masked", mask, {-200, -200}, {200, 200});
    GameObject& raised = Box("RaisedCanvas", panel, {}, {200, 200}, false);
    raised.AddComponent<Canvas>().SetSortingOrder(3);
    // With the override its order 3 lifts it above everything else on the first canvas.
    raised.GetComponent<Canvas>()->SetOverrideSorting(true);
    Box("Raised", raised, {}, {100, 100});
    GameObject& inherited = Box("InheritedCanvas", panel, {}, {200, 200}, false);
    // Without an override the 9 has no effect. The canvas sorts with its root and comes before
    // Locked only because it is later in the hierarchy.
    inherited.AddComponent<Canvas>().SetSortingOrder(9);
    Box("Inherited", inherited, {}, {100, 100});
    // Root canvases after the first one in the hierarchy, above and below it.
    GameObject& top = MakeCanvas("Top", 5);
    Box("Popup", top, {}, {100, 100});
    GameObject& bottom = MakeCanvas("Bottom", -1);
    Box("Under", bottom, {}, {100, 100});
    Rt().Frame();

    // The highest sorting order comes first: 5, then 3, then the first canvas, then -1. Within one
    // order the later object in the hierarchy wins, so a child comes before its parent.
    EXPECT_EQ(Names(EventSystem::RaycastAll(kCentre)),
              (Lines{"Popup", "Raised", "Inherited", "Locked", "Child", "Panel", "Under"}));
    // Outside the small boxes only the panel is left.
    EXPECT_EQ(Names(EventSystem::RaycastAll(kCentre + Vector2{250, -250})), (Lines{"Panel"}));

    top.SetActive(false);
    // Disabling the canvas removes the graphics on it from the result; they don't fall back to the
    // canvas above.
    raised.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Names(EventSystem::RaycastAll(kCentre)), (Lines{"Inherited", "Locked", "Child", "Panel", "Under"}));
}

TEST_F(EventSystemTest, EventsGoToTheNearestHandlerAboveTheTopmostHit)
{
    GameObject& panel = Box("Panel", *canvas, {}, {600, 600});
    Record(panel);
    Box("Label", panel, {}, {200, 200});  // no handlers of its own
    // Covers part of the panel as a sibling and not as a child, so the panel must hear nothing of
    // the second tap.
    GameObject& cover = Box("Cover", *canvas, {200, 0}, {100, 100});
    Record(cover);
    Rt().Frame();

    Down(kCentre);
    Up(kCentre);
    Down(kCentre + Vector2{200, 0});
    Up(kCentre + Vector2{200, 0});
    EXPECT_EQ(Presses(), (Lines{"Panel.Down", "Panel.Init", "Panel.Up", "Panel.Click", "Cover.Down", "Cover.Init",
                                "Cover.Up", "Cover.Click"}));
}

struct ClickCase {
    const char* name;
    // Both positions are offsets from the centre of the screen.
    Vector2 down;
    Vector2 up;
    // Queues the press and the release before a single frame, as a very quick tap would.
    bool isSameFrame;
    Lines expected;
};

void PrintTo(const ClickCase& c, std::ostream* out)
{
    *out << c.name;
}

class ClickTest : public EventSystemTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, ClickNeedsDownAndUpOnTheSameTarget)
{
    const ClickCase& c = GetParam();
    // A covers x from -300 to -100 and B from 100 to 300, so the offsets of the cases fall clearly
    // on one, the other or neither.
    Record<PressRecorder>(Box("A", *canvas, {-200, 0}, {200, 200}));
    GameObject& b = Box("B", *canvas, {200, 0}, {200, 200});
    Record<PressRecorder>(b);
    // Has no handler, so a release on it must resolve to B and still make a click.
    Box("BChild", b, {0, 50}, {50, 50});
    Rt().Frame();

    if (c.isSameFrame) {
        // Both events reach the same frame, which has to handle them in order and not just look at
        // the final pointer state.
        Rt().GetInput().QueuePointerDown(kCentre + c.down);
        Rt().GetInput().QueuePointerUp(kCentre + c.up);
        Rt().Frame();
    } else {
        Down(kCentre + c.down);
        MoveTo(kCentre + c.up);
        Up(kCentre + c.up);
    }
    // The full journal can be compared because PressRecorder doesn't record hover.
    EXPECT_EQ(journal, c.expected);
}

// The release goes to the object that was pressed, wherever the pointer is by then: in OtherTarget
// A gets the Up and B gets nothing. A press that began on nothing sends no event even when it ends
// on A.
INSTANTIATE_TEST_SUITE_P(
    Targets, ClickTest,
    testing::Values(ClickCase{"SameTarget", {-200, 0}, {-150, 0}, false, {"A.Down", "A.Up", "A.Click"}},
                    ClickCase{"OtherTarget", {-200, 0}, {200, 0}, false, {"A.Down", "A.Up"}},
                    ClickCase{"Nothing", {-200, 0}, {0, 500}, false, {"A.Down", "A.Up"}},
                    ClickCase{"ChildOfTarget", {200, 0}, {200, 50}, false, {"B.Down", "B.Up", "B.Click"}},
                    ClickCase{"DownOnNothing", {0, 500}, {-200, 0}, false, {}},
                    ClickCase{"TapWithinOneFrame", {200, 0}, {200, 0}, true, {"B.Down", "B.Up", "B.Click"}},
                    ClickCase{"DownAndUpElsewhereWithinOneFrame", {200, 0}, {-200, 0}, true, {"B.Down", "B.Up"}}),
    [](const testing::TestParamInfo<ClickCase>& test) { return std::string(test.param.name); });

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndIsNeverAClick)
{
    GameObject& box = Box("Box", *canvas, {}, {600, 600});
    Recorder& recorder = Record(box);
    Rt().Frame();

    Down(kCentre);
    MoveTo(kCentre + Vector2{6, 6});  // 8.5 px: below the threshold of 10
    // The potential drag is announced along with the press, well before any drag begins.
    EXPECT_EQ(Presses(), (Lines{"Box.Down", "Box.Init"}));
    EXPECT_FALSE(eventSystem->Pointer().isDragging);

    MoveTo(kCentre + Vector2{0, 10});  // exactly at the threshold
    EXPECT_EQ(recorder.last.pressPosition, kCentre);
    EXPECT_EQ(recorder.last.position, (kCentre + Vector2{0, 10}));
    // The delta is measured from the previous position and not from the press: (0, 10) - (6, 6) =
    // (-6, 4).
    EXPECT_EQ(recorder.last.delta, (Vector2{-6, 4}));
    EXPECT_EQ(recorder.last.pointerDrag, Ref<GameObject>(box));
    EXPECT_TRUE(recorder.last.isDragging);
    MoveTo(kCentre + Vector2{0, 40});
    EXPECT_EQ(recorder.last.delta, (Vector2{0, 30}));
    Up(kCentre + Vector2{0, 40});

    // The move that crosses the threshold sends both BeginDrag and the first Drag. On release Up
    // comes before EndDrag, and no Click follows although the pointer is still on the box.
    EXPECT_EQ(Presses(),
              (Lines{"Box.Down", "Box.Init", "Box.BeginDrag", "Box.Drag", "Box.Drag", "Box.Up", "Box.EndDrag"}));
    // The pointer's press and drag target are cleared once the release has been handled.
    EXPECT_FALSE(eventSystem->Pointer().isPressed);
    EXPECT_FALSE(eventSystem->Pointer().pointerDrag);
}

TEST_F(EventSystemTest, DragThresholdCanBeChanged)
{
    Record(Box("Box", *canvas, {}, {600, 600}));
    eventSystem->SetPixelDragThreshold(50);
    Rt().Frame();

    Down(kCentre);
    // One pixel short of the new threshold; had the default of 10 still applied, this move would
    // already begin the drag and add a second Drag line.
    MoveTo(kCentre + Vector2{49, 0});
    MoveTo(kCentre + Vector2{50, 0});
    Up(kCentre + Vector2{50, 0});
    EXPECT_EQ(Presses(), (Lines{"Box.Down", "Box.Init", "Box.BeginDrag", "Box.Drag", "Box.Up", "Box.EndDrag"}));
}

TEST_F(EventSystemTest, DragBubblesToTheNearestDragHandlerWhichTakesThePressOver)
{
    GameObject& list = Box("List", *canvas, {}, {600, 600});
    Record<DragRecorder>(list);
    GameObject& item = Box("Item", list, {}, {200, 200});
    Record<PressRecorder>(item);
    Rt().Frame();

    // Three steps of 20 pixels, so the first one already passes the threshold of 10.
    Drag(kCentre, kCentre + Vector2{0, 60}, 3);
    // The item is released without a click as soon as the list begins to drag, before the list's
    // first Drag. The release at the end therefore brings only EndDrag.
    EXPECT_EQ(journal, (Lines{"Item.Down", "List.Init", "List.BeginDrag", "Item.Up", "List.Drag", "List.Drag",
                              "List.Drag", "List.EndDrag"}));
}

TEST_F(EventSystemTest, HoverSendsEnterAndExitAlongTheChangedPartOfTheHierarchy)
{
    GameObject& panel = Box("Panel", *canvas, {}, {600, 600});
    Record(panel);
    Record(Box("Left", panel, {-200, 0}, {100, 100}));
    Record(Box("Right", panel, {200, 0}, {100, 100}));
    Rt().Frame();

    MoveTo(kCentre + Vector2{-200, 0});
    // Moves between two children of one parent, so only the children get events: the panel stays
    // hovered and hears neither an exit nor a second enter.
    MoveTo(kCentre + Vector2{200, 0});
    // The panel ends 300 above the centre, so this leaves both; the exits go from the inner object
    // outwards.
    MoveTo(kCentre + Vector2{0, 500});
    EXPECT_EQ(journal, (Lines{"Left.Enter", "Panel.Enter", "Left.Exit", "Right.Enter", "Right.Exit", "Panel.Exit"}));
}

TEST_F(EventSystemTest, DestroyedPressTargetEndsThePressQuietly)
{
    GameObject& box = Box("Box", *canvas, {}, {200, 200});
    Record<PressRecorder>(box);
    Rt().Frame();

    Down(kCentre);
    Destroy(box);
    // Lets the destruction take effect before the release arrives, so the pointer is left with a
    // target that no longer exists.
    Rt().Frame();
    Up(kCentre);
    EXPECT_EQ(journal, (Lines{"Box.Down"}));
    EXPECT_FALSE(eventSystem->Pointer().isPressed);
}

TEST_F(EventSystemTest, DisablingTheEventSystemReleasesThePressWithoutAClick)
{
    Record<PressRecorder>(Box("Box", *canvas, {}, {200, 200}));
    Rt().Frame();

    Down(kCentre);
    // Disabling sends the Up at once, so the pressed object isn't left waiting. The real release
    // after it goes unheard, which is why the journal holds a single Up.
    eventSystem->SetEnabled(false);
    Up(kCentre);
    EXPECT_EQ(journal, (Lines{"Box.Down", "Box.Up"}));
}

TEST_F(EventSystemTest, ASecondEventSystemStaysIdle)
{
    Record<PressRecorder>(Box("Box", *canvas, {}, {200, 200}));
    // The extra system logs a warning and doesn't replace the current one.
    auto& second = GameObject::Create("Second").AddComponent<EventSystem>();
    EXPECT_TRUE(log->Contains("More than one event system"));
    EXPECT_EQ(EventSystem::Current(), eventSystem);
    Rt().Frame();

    Down(kCentre);
    Up(kCentre);
    EXPECT_EQ(journal, (Lines{"Box.Down", "Box.Up", "Box.Click"}));  // once, not twice
    // The idle system doesn't follow the pointer either.
    EXPECT_FALSE(second.Pointer().isPressed);
}

// A handler that throws must not keep the others on the object from the
// event, nor break the press.
class Thrower : public Component, public IPointerDownHandler {
public:
    void OnPointerDown(PointerEventData&) override { throw std::runtime_error("handler failed"); }
};

TEST_F(EventSystemTest, AFailingHandlerIsLoggedAndTheOthersStillRun)
{
    GameObject& box = Box("Box", *canvas, {}, {200, 200});
    // Added before the recorder, so the failing handler is the first on the object and could stop
    // the one behind it.
    box.AddComponent<Thrower>();
    Record<PressRecorder>(box);
    Rt().Frame();

    Down(kCentre);
    Up(kCentre);
    // The Up and Click show that the press was still registered after the exception, not only that
    // the second handler got its Down.
    EXPECT_EQ(journal, (Lines{"Box.Down", "Box.Up", "Box.Click"}));
    EXPECT_TRUE(log->Contains("handler failed"));
}

}  // namespace
