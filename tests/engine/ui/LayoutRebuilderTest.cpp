/*
 * Checks when UI rects are laid out again and when components on them hear of a new size. Probes
 * on the rects count the notifications, and a first frame delivers those caused by building the
 * tree, so that later counts start from a known state. A test then changes the tree, runs another
 * frame and compares the counts, the sizes seen, the child positions or the figures
 * LayoutRebuilder keeps for its last pass. Notifications arrive during a frame and not in the
 * setters, so each expectation about them follows a frame.
 */
#include "UiFixture.h"

#include "engine/core/SceneRevision.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Counts the size notifications of its object and remembers the size seen.
class SizeProbe : public Component {
public:
    // Notifications since the last reset; Settle sets this back to 0 but leaves seenSize as it
    // was.
    int count = 0;
    Vector2 seenSize;
    std::function<void(SizeProbe&)> onChange;

    // The cast to a reference throws std::bad_cast when the object has a plain transform, so a
    // probe belongs only on objects with a RectTransform.
    RectTransform& Rect() const { return dynamic_cast<RectTransform&>(GetTransform()); }

protected:
    void OnRectTransformDimensionsChange() override
    {
        // Count and size are stored before onChange runs, so a handler that throws or resizes the
        // rect again still leaves this notification recorded.
        ++count;
        seenSize = Rect().GetRect().Size();
        if (onChange) {
            onChange(*this);
        }
    }
};

class LayoutRebuilderTest : public enginetest::UiFixture {
protected:
    static SizeProbe& Probe(RectTransform& rect) { return rect.GetGameObject().AddComponent<SizeProbe>(); }
    // Measured from the parent's pivot. The rows of MakeRow have their pivot on the left edge, so
    // for their cells this is the distance from the row's left side.
    static float LeftOf(const RectTransform& child) { return InParent(child).XMin(); }

    // Runs a frame and forgets the notifications it delivered.
    void Settle()
    {
        // The frame has to come first: it delivers the notifications that building the tree
        // caused, and only then can the counters and the log be cleared.
        Rt().Frame();
        for (GameObject* object : Rt().GetScene().AllObjects()) {
            for (SizeProbe* probe : object->GetComponents<SizeProbe>()) {
                probe->count = 0;
            }
        }
        log->Clear();
    }

    // A row of fixed-width children in a group that does not stretch them.
    RectTransform& MakeRow(const std::string& name, float width)
    {
        RectTransform& row = MakeRect(name, nullptr, {width, 50});
        row.SetPivot({0, 0.5f});
        // Without forced expansion spare width stays unused, so each cell starts where the
        // preferred widths before it add up to.
        row.GetGameObject().AddComponent<HorizontalLayoutGroup>().SetChildForceExpandWidth(false);
        return row;
    }
    RectTransform& AddCell(RectTransform& row, const std::string& name, float width)
    {
        RectTransform& cell = MakeRect(name, &row.GetGameObject());
        cell.GetGameObject().AddComponent<LayoutElement>().SetPreferredWidth(width);
        return cell;
    }
};

TEST_F(LayoutRebuilderTest, StretchedDescendantsHearOfTheirParentsResizeOnce)
{
    RectTransform& parent = MakeRect("Parent", nullptr, {400, 300});
    // The margin of 10 applies on every side, which gives 400 - 20 by 300 - 20, or 380 x 280.
    RectTransform& stretched = MakeStretched("Stretched", &parent.GetGameObject(), {10, 10});
    RectTransform& grandchild = MakeStretched("Grandchild", &stretched.GetGameObject());
    RectTransform& fixed = MakeRect("Fixed", &parent.GetGameObject(), {50, 50});
    SizeProbe& parentProbe = Probe(parent);
    SizeProbe& stretchedProbe = Probe(stretched);
    SizeProbe& grandchildProbe = Probe(grandchild);
    SizeProbe& fixedProbe = Probe(fixed);
    Rt().Frame();
    // Made 100 x 100 and stretched before the first pass: that is a change.
    EXPECT_EQ(stretchedProbe.count, 1);
    EXPECT_EQ(stretchedProbe.seenSize, (Vector2{380, 280}));
    EXPECT_EQ(fixedProbe.count, 1);
    EXPECT_EQ(parentProbe.count, 1);
    Settle();

    // Two resizes before one frame must give one notification with the final size: the grandchild
    // sees 600 - 20 = 580 and never 480.
    parent.SetSizeDelta({500, 300});
    parent.SetSizeDelta({600, 300});
    Rt().Frame();
    EXPECT_EQ(parentProbe.count, 1);
    EXPECT_EQ(stretchedProbe.count, 1);
    EXPECT_EQ(grandchildProbe.count, 1);
    EXPECT_EQ(grandchildProbe.seenSize, (Vector2{580, 280}));
    EXPECT_EQ(fixedProbe.count, 0);

    // A frame without a change must not repeat the earlier notification.
    Rt().Frame();
    EXPECT_EQ(grandchildProbe.count, 1);
}

// A tree built detached (as templates are) measures changes from the size
// it is activated with, so the first layout that resizes it is heard.
TEST_F(LayoutRebuilderTest, ChildResizedByItsFirstLayoutHearsOfIt)
{
    RectTransform& column = MakeRect("Column", nullptr, {300, 400});
    // The group sets the width of its children but leaves their height alone, so the item goes
    // from 120 x 40 to 300 x 40.
    column.GetGameObject().AddComponent<VerticalLayoutGroup>().SetControlChildHeight(false);
    Settle();
    std::unique_ptr<GameObject> detached = GameObject::CreateDetached("Item");
    auto& rect = detached->AddComponent<RectTransform>();
    rect.SetSizeDelta({120, 40});
    detached->AddComponent<SizeProbe>();
    // Ownership passes to the scene here, so the item is reached through the returned reference
    // from now on.
    GameObject& item = GameObject::Adopt(std::move(detached), &column.GetGameObject());
    Rt().Frame();

    const SizeProbe& probe = *item.GetComponent<SizeProbe>();
    EXPECT_EQ(probe.count, 1);
    EXPECT_EQ(probe.seenSize, (Vector2{300, 40}));
}

TEST_F(LayoutRebuilderTest, MovesAndSizesRestoredWithinTheFrameAreNoChange)
{
    RectTransform& parent = MakeRect("Parent", nullptr, {400, 300});
    RectTransform& child = MakeStretched("Child", &parent.GetGameObject());
    SizeProbe& probe = Probe(child);
    Settle();

    // Position, scale and rotation leave the size of the rect as it is, so they must not even
    // queue a check, let alone a notification.
    child.SetAnchoredPosition({30, 40});
    child.SetLocalScale({2, 2, 1});
    child.SetLocalRotationZ(15);
    Rt().Frame();
    EXPECT_EQ(LayoutRebuilder::LastPassStats().rootsRebuilt, 0);
    EXPECT_EQ(LayoutRebuilder::LastPassStats().rectsChecked, 0);

    // The comparison is made in the frame, against the size last known there. Going 400 to 10 and
    // back to 400 therefore counts as no change.
    parent.SetSizeDelta({10, 10});
    parent.SetSizeDelta({400, 300});
    Rt().Frame();
    EXPECT_EQ(probe.count, 0);
}

TEST_F(LayoutRebuilderTest, InactiveChildHearsOfAMissedResizeWhenActivated)
{
    RectTransform& parent = MakeRect("Parent", nullptr, {400, 300});
    RectTransform& child = MakeStretched("Child", &parent.GetGameObject());
    SizeProbe& probe = Probe(child);
    Settle();
    child.GetGameObject().SetActive(false);
    // The child's width follows its parent down to 200 while it is inactive. The notification is
    // held back until the child is active again, and then comes once.
    parent.SetSizeDelta({200, 300});
    Rt().Frame();
    EXPECT_EQ(probe.count, 0);

    child.GetGameObject().SetActive(true);
    Rt().Frame();
    EXPECT_EQ(probe.count, 1);
    EXPECT_EQ(probe.seenSize, (Vector2{200, 300}));
}

TEST_F(LayoutRebuilderTest, LayoutResizesAreNotifiedAndDoNotDirtyTheLayoutAgain)
{
    RectTransform& column = MakeRect("Column", nullptr, {300, 400});
    column.GetGameObject().AddComponent<VerticalLayoutGroup>().SetChildForceExpandHeight(false);
    RectTransform& item = MakeRect("Item", &column.GetGameObject());
    SizeProbe& probe = Probe(item);
    Settle();
    EXPECT_EQ(item.GetRect().width, 300);

    // The group narrows the item to 250 during the pass. One round shows that a size set by the
    // layout itself does not ask for another layout.
    column.SetSizeDelta({250, 400});
    Rt().Frame();
    EXPECT_EQ(probe.count, 1);
    EXPECT_EQ(probe.seenSize.x, 250);
    EXPECT_EQ(LayoutRebuilder::LastPassStats().rounds, 1);

    Rt().Frame();
    EXPECT_EQ(LayoutRebuilder::LastPassStats().rounds, 0);
}

TEST_F(LayoutRebuilderTest, ScreenResizeReachesPagesStretchedOverTheCanvas)
{
    GameObject::Create("Camera").AddComponent<Camera>();
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<CanvasScaler>();  // matches the width of 1080
    canvas.AddComponent<Canvas>();
    RectTransform& page = MakeStretched("Page", &canvas);
    SizeProbe& probe = Probe(page);
    Settle();
    Rt().Frame();
    EXPECT_EQ(LayoutRebuilder::LastPassStats().rounds, 0);  // placing the canvas again changes nothing

    // The width stays at the reference of 1080, so the canvas scale stays 1 and the page takes the
    // new height of 2400 unscaled.
    Screen::SetSize(1080, 2400);
    Rt().Frame();
    EXPECT_EQ(probe.count, 1);
    EXPECT_EQ(probe.seenSize, (Vector2{1080, 2400}));
}

// Two panels of 20 rows under a plain root. Resizing one panel rebuilds
// and checks that panel's subtree only.
TEST_F(LayoutRebuilderTest, OnlyDirtySubtreesAreVisitedAndIdleFramesVisitNothing)
{
    // The root has no layout group, so each panel is the top of its own layout and can be rebuilt
    // without the other.
    RectTransform& root = MakeRect("Root", nullptr, {800, 600});
    std::vector<SizeProbe*> probesB;
    RectTransform* panelA = nullptr;
    for (const char* name : {"A", "B"}) {
        RectTransform& panel = MakeRect(name, &root.GetGameObject(), {300, 600});
        panel.GetGameObject().AddComponent<VerticalLayoutGroup>().SetChildForceExpandHeight(false);
        for (int i = 0; i < 20; ++i) {
            RectTransform& row = MakeRect("Row" + std::to_string(i), &panel.GetGameObject());
            SizeProbe& probe = Probe(row);
            // The name is a C string; wrapping it compares the text and not the pointers.
            if (std::string(name) == "B") {
                probesB.push_back(&probe);
            }
        }
        if (panelA == nullptr) {
            panelA = &panel;
        }
    }
    Settle();
    Rt().Frame();
    // Copied by value, so the figures of this pass stay fixed while further frames run.
    const LayoutPassStats idle = LayoutRebuilder::LastPassStats();
    EXPECT_EQ(idle.rounds, 0);
    EXPECT_EQ(idle.objectsLaidOut, 0);
    EXPECT_EQ(idle.rectsChecked, 0);

    panelA->SetSizeDelta({320, 600});
    Rt().Frame();
    const LayoutPassStats pass = LayoutRebuilder::LastPassStats();
    EXPECT_EQ(pass.rootsRebuilt, 1);
    EXPECT_EQ(pass.objectsLaidOut, 2 * 21);  // the panel and its rows, once per axis
    EXPECT_LE(pass.rectsChecked, 2 * 21);
    // The new width of 320 reaches the panel and its 20 rows, which makes 21 rects.
    EXPECT_EQ(pass.notifiedRects, 21);
    for (const SizeProbe* probe : probesB) {
        EXPECT_EQ(probe->count, 0);
    }
}

TEST_F(LayoutRebuilderTest, NotificationsThatNeverSettleAreCutOffEachFrame)
{
    RectTransform& rect = MakeRect("Grower", nullptr, {100, 100});
    SizeProbe& probe = Probe(rect);
    bool keepsGrowing = true;
    // The handler widens its own rect at each notification, so every round creates the reason for
    // the next. The flag is captured by reference, which lets the test stop the growth later.
    probe.onChange = [&](SizeProbe& self) {
        if (keepsGrowing) {
            self.Rect().SetSizeDelta(self.Rect().SizeDelta() + Vector2{1, 0});
        }
    };
    // The rect has the 100 x 100 it was created with, so this frame brings no notification and the
    // count starts at 0.
    Rt().Frame();
    rect.SetSizeDelta({150, 100});
    Rt().RunFrames(3);
    // A pass stops after 4 rounds, and the change left over goes to the next frame: 3 frames of 4
    // rounds give 12 notifications. The error is logged once, not once per frame.
    EXPECT_EQ(LayoutRebuilder::LastPassStats().rounds, 4);
    EXPECT_EQ(probe.count, 12);
    EXPECT_EQ(log->Messages(LogLevel::Error).size(), 1u);

    keepsGrowing = false;
    // The first of these frames delivers the change still waiting; the second finds nothing dirty.
    Rt().RunFrames(2);
    EXPECT_EQ(LayoutRebuilder::LastPassStats().rounds, 0);
    EXPECT_FALSE(LayoutRebuilder::HasDirty());
}

TEST_F(LayoutRebuilderTest, FailingHandlerIsLoggedAndOthersStillHear)
{
    RectTransform& parent = MakeRect("Parent", nullptr, {400, 300});
    RectTransform& child = MakeStretched("Child", &parent.GetGameObject());
    Probe(parent).onChange = [](SizeProbe&) { throw std::runtime_error("measuring failed"); };
    SizeProbe& childProbe = Probe(child);
    // The handler already throws in this frame, because the parent's first size is a change too.
    // Settle clears that message, so the one found below comes from the resize to 300.
    Settle();
    parent.SetSizeDelta({300, 300});
    Rt().Frame();
    EXPECT_EQ(childProbe.count, 1);
    EXPECT_TRUE(log->Contains("measuring failed"));
}

TEST_F(LayoutRebuilderTest, DestroyedChildLeavesNoGap)
{
    RectTransform& row = MakeRow("Row", 300);
    AddCell(row, "A", 40);
    RectTransform& b = AddCell(row, "B", 50);
    RectTransform& c = AddCell(row, "C", 60);
    Rt().Frame();
    // The cells lie side by side without spacing: C starts at 40 + 50 = 90, and at 40 once B is
    // gone.
    EXPECT_EQ(LeftOf(c), 90);
    Destroy(b.GetGameObject());
    Rt().Frame();
    EXPECT_EQ(LeftOf(c), 40);
}

TEST_F(LayoutRebuilderTest, ReorderingAndReparentingRelayoutBothGroups)
{
    RectTransform& first = MakeRow("First", 300);
    RectTransform& second = MakeRow("Second", 300);
    RectTransform& a = AddCell(first, "A", 40);
    RectTransform& b = AddCell(first, "B", 50);
    RectTransform& c = AddCell(second, "C", 60);
    Rt().Frame();

    const auto revision = SceneRevision::Current();
    b.GetGameObject().SetSiblingIndex(0);
    EXPECT_GT(SceneRevision::Current(), revision);  // sibling order is draw order
    Rt().Frame();
    EXPECT_EQ(LeftOf(b), 0);
    EXPECT_EQ(LeftOf(a), 50);

    // The group that loses a child must be laid out as well as the one that gains it: A moves back
    // to 0, and B goes after C, at 60.
    b.GetGameObject().SetParent(&second.GetGameObject());
    Rt().Frame();
    EXPECT_EQ(LeftOf(a), 0);
    EXPECT_EQ(LeftOf(c), 0);
    EXPECT_EQ(LeftOf(b), 60);
}

}  // namespace
