/*
 * Builds small UI scenes in code, runs a frame and checks the flat list that DrawList::Collect
 * makes of them: which graphics it holds, in what order, and with what colour, clip and corners.
 * Items are mostly told apart by name, so names within a scene differ. The last two tests deal
 * with long scrolled lists, where whole rows are skipped by means of bounds that transforms keep
 * between passes; one reads the counters of the last pass, the other compares kept bounds with
 * fresh ones.
 */
#include "support/UiSceneFixture.h"

#include "engine/core/Transform.h"
#include "engine/render/DrawList.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace engine;

class DrawListTest : public enginetest::UiSceneFixture {
protected:
    std::vector<std::string> Order()
    {
        Rt().Frame();
        std::vector<std::string> names;
        for (const DrawItem& item : DrawList::Collect(Rt().GetScene())) {
            names.push_back(item.graphic->Name());
        }
        return names;
    }

    GameObject& RootCanvas(const std::string& name, int order)
    {
        GameObject& object = GameObject::Create(name);
        object.AddComponent<RectTransform>();
        object.AddComponent<Canvas>().SetSortingOrder(order);
        return object;
    }

    // A masked viewport of 800x500 in the middle of the screen over a list
    // of rows 80 high every 100 units, each with a label, hung from the top
    // of a content box 100 high: rows 0-2 show, row 3 is 10 units below.
    void BuildList(int rows)
    {
        viewport = &Box("Viewport", *canvas, {}, {800, 500});
        viewport->AddComponent<RectMask>();
        content = &Box("Content", *viewport, {}, {800, 100});
        for (int i = 0; i < rows; ++i) {
            const std::string n = std::to_string(i);
            GameObject& row = Panel("Row " + n, *content, {}, {700, 80}, Color::White());
            auto* rect = row.GetComponent<RectTransform>();
            // Anchored to the content's top edge, so resizing the content moves every row; the
            // last test relies on this. The top is 50 above the content's middle, so row 3, at
            // -350 from the top, is centred at -300 and spans -340 to -260, against a viewport
            // that ends at -250.
            rect->SetAnchorMin({0.5f, 1.0f});
            rect->SetAnchorMax({0.5f, 1.0f});
            rect->SetAnchoredPosition({0.0f, -50.0f - 100.0f * static_cast<float>(i)});
            Label("Text " + n, row, {}, "Row " + n);
        }
    }

    static std::vector<std::string> Names(const std::vector<DrawItem>& items)
    {
        std::vector<std::string> names;
        for (const DrawItem& item : items) {
            names.push_back(item.graphic->Name());
        }
        return names;
    }

    GameObject* viewport = nullptr;
    GameObject* content = nullptr;
};

TEST_F(DrawListTest, CanvasesDrawBySortingOrderThenHierarchy)
{
    GameObject& overlay = RootCanvas("Overlay", 10);
    Panel("OverlayPanel", overlay, {}, {10, 10}, Color::White());
    GameObject& parent = Panel("Parent", *canvas, {}, {10, 10}, Color::White());
    Panel("Child", parent, {}, {10, 10}, Color::White());
    Panel("Sibling", *canvas, {}, {10, 10}, Color::White());
    // A nested canvas shares its root's order unless it overrides it.
    GameObject& nested = Box("Nested", *canvas, {}, {10, 10});
    nested.AddComponent<Canvas>();
    Panel("NestedPanel", nested, {}, {10, 10}, Color::White());
    GameObject& under = Box("Under", *canvas, {}, {10, 10});
    auto& underCanvas = under.AddComponent<Canvas>();
    // Without the override the -1 on the next line would not count, and UnderPanel would follow
    // NestedPanel by hierarchy.
    underCanvas.SetOverrideSorting(true);
    underCanvas.SetSortingOrder(-1);
    Panel("UnderPanel", under, {}, {10, 10}, Color::White());
    GameObject& late = RootCanvas("Late", 0);
    Panel("LatePanel", late, {}, {10, 10}, Color::White());

    EXPECT_EQ(Order(), (std::vector<std::string>{"UnderPanel", "Parent", "Child", "Sibling", "NestedPanel", "LatePanel",
                                                 "OverlayPanel"}));
}

TEST_F(DrawListTest, HiddenThingsAreNotDrawn)
{
    // Each graphic after this one is left out for a different reason: inactive object, disabled
    // graphic, zero group alpha, disabled canvas, and no canvas above it at all.
    Panel("Shown", *canvas, {}, {10, 10}, Color::White());
    Panel("Inactive", *canvas, {}, {10, 10}, Color::White()).SetActive(false);
    Panel("Disabled", *canvas, {}, {10, 10}, Color::White()).GetComponent<Graphic>()->SetEnabled(false);
    Panel("Transparent", *canvas, {}, {10, 10}, Color::White()).AddComponent<CanvasGroup>().SetAlpha(0.0f);
    GameObject& off = RootCanvas("Off", 0);
    Panel("UnderDisabledCanvas", off, {}, {10, 10}, Color::White());
    off.GetComponent<Canvas>()->SetEnabled(false);
    GameObject& loose = GameObject::Create("Loose");
    loose.AddComponent<RectTransform>();
    loose.AddComponent<Graphic>();
    EXPECT_EQ(Order(), (std::vector<std::string>{"Shown"}));
}

TEST_F(DrawListTest, ColourCarriesTheCombinedGroupAlpha)
{
    GameObject& outer = Box("Outer", *canvas, {}, {10, 10});
    outer.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    // Inner's own group and Outer's multiply to 0.5 * 0.5 = 0.25, which takes the colour's alpha
    // from 0.8 to 0.2 and leaves green alone.
    GameObject& inner = Panel("Inner", outer, {}, {10, 10}, Color{1.0f, 0.5f, 0.25f, 0.8f});
    inner.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    GameObject& free = Panel("Free", inner, {}, {10, 10}, Color::White());
    free.AddComponent<CanvasGroup>().SetIgnoreParentGroups(true);
    Rt().Frame();
    const auto items = DrawList::Collect(Rt().GetScene());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(items[0].color.g, 0.5f);
    EXPECT_FLOAT_EQ(items[1].color.a, 1.0f);
}

TEST_F(DrawListTest, ItemsUnderMasksCarryTheIntersectionOfTheirRects)
{
    // Screen 1080x1920 at scale 1: canvas units are pixels from the centre.
    GameObject& outer = Panel("Outer", *canvas, {0, 0}, {400, 400}, Color::White());
    // Outer spans x 340 to 740 and y 760 to 1160, Inner x 440 to 840 and y 910 to 1010. They meet
    // in the 300x100 clip expected below.
    outer.AddComponent<RectMask>();
    GameObject& inner = Box("Inner", outer, {100, 0}, {400, 100});
    inner.AddComponent<RectMask>();
    Panel("Leaf", inner, {}, {1000, 1000}, Color::White());
    Rt().Frame();
    const auto items = DrawList::Collect(Rt().GetScene());
    ASSERT_EQ(items.size(), 2u);
    // A mask clips what is below its object, not the graphic on the object itself.
    EXPECT_FALSE(items[0].isClipped);
    ASSERT_TRUE(items[1].isClipped);
    EXPECT_NEAR(items[1].clip.x, 440.0f, 0.01f);
    EXPECT_NEAR(items[1].clip.width, 300.0f, 0.01f);
    EXPECT_NEAR(items[1].clip.y, 910.0f, 0.01f);
    EXPECT_NEAR(items[1].clip.height, 100.0f, 0.01f);
    // The leaf's own corners are not clipped; the renderer clips them.
    EXPECT_NEAR(items[1].corners[0].x, 640.0f - 500.0f, 0.01f);
    EXPECT_NEAR(items[1].corners[2].y, 960.0f + 500.0f, 0.01f);
}

TEST_F(DrawListTest, ALongListVisitsOnlyTheRowsThatShow)
{
    BuildList(2000);
    Rt().Frame();
    const std::vector<std::string> first = Names(DrawList::Collect(Rt().GetScene()));
    EXPECT_EQ(first, (std::vector<std::string>{"Row 0", "Text 0", "Row 1", "Text 1", "Row 2", "Text 2"}));
    // Camera, canvas, viewport, content and the rows that show: the other
    // rows are skipped whole, their labels never looked at.
    EXPECT_LT(DrawList::LastStats().visited, 20);
    EXPECT_GE(DrawList::LastStats().skipped, 1997);

    // A scroll moves the content only: the rows keep their bounds, and the
    // rows it brings into view are drawn.
    content->GetComponent<RectTransform>()->SetAnchoredPosition({0.0f, 150000.0f});
    // Row i now lies 150000 - 100 * i from the viewport's middle and shows while that is within
    // 250 + 40 = 290. Rows 1498 and 1502 are 200 away and show whole; 1497 and 1503 are 300 away
    // and do not.
    Rt().Frame();
    const std::vector<std::string> scrolled = Names(DrawList::Collect(Rt().GetScene()));
    EXPECT_EQ(scrolled, (std::vector<std::string>{"Row 1498", "Text 1498", "Row 1499", "Text 1499", "Row 1500",
                                                  "Text 1500", "Row 1501", "Text 1501", "Row 1502", "Text 1502"}));
    EXPECT_LT(DrawList::LastStats().visited, 20);
    // The scroll changes where 2000 rows are on the screen, yet next to no bounds may be worked
    // out again, so a kept bound must not depend on where the parent is.
    EXPECT_LE(DrawList::LastStats().boundsComputed, 3);
}

// The bounds each transform keeps must follow every change inside the
// subtrees that the pass skips: after each change of a table, applied one
// after another, the list drawn with kept bounds equals the list drawn
// with all bounds computed afresh, and shows what the change brought in.
TEST_F(DrawListTest, KeptBoundsFollowChangesInSkippedRows)
{
    BuildList(1000);
    GameObject& hidden = Panel("Hidden", *content, {0, 0}, {100, 40}, Color::White());
    hidden.SetActive(false);
    Box("Bare", *content, {200, 0}, {100, 40});
    GameObject& far = Box("Far", *content, {0, -80000}, {100, 40});
    // Looks the row up by its place among the content's children at each call. Rows are made first
    // and so have indices 0 to 999; a change that removed or reordered them would make this pick
    // another one.
    auto row = [&](int i) { return content->Children()[static_cast<std::size_t>(i)].get(); };
    struct Change {
        const char* name;
        std::function<void()> apply;
        const char* shows;
    };
    const Change changes[] = {
        {"an off-screen row moves into view",
         [&] {
             // 150 above the content's top edge is 200 above its middle: the row spans 160 to 240,
             // inside the viewport's 250.
             row(500)->GetComponent<RectTransform>()->SetAnchoredPosition({0.0f, 150.0f});
         },
         "Row 500"},
        {"a label in an off-screen row moves into view",
         [&] {
             // Row 600 stays 60000 below the middle, but its label lands at -60000 + 59800 = -200.
             // The row's own rectangle no longer tells whether its subtree can be skipped.
             row(600)->Children()[0]->GetComponent<RectTransform>()->SetAnchoredPosition({0.0f, 59800.0f});
         },
         "Text 600"},
        {"the content grows and the rows hung from its top move up",
         [&] {
             // Growing by 200 about the middle lifts the top edge by 100, so row 3 goes from -300
             // to -200 without being touched itself.
             content->GetComponent<RectTransform>()->SetSizeDelta({800.0f, 300.0f});
         },
         "Row 3"},
        {"an inactive object in view turns active", [&] { hidden.SetActive(true); }, "Hidden"},
        {"an object is added in view",
         [&] {
             Panel("Late", *content, {-200, 0}, {100, 40}, Color::White());
         },
         "Late"},
        {"an object in view gets a graphic", [&] { content->Find("Bare")->AddComponent<Graphic>(); }, "Bare"},
        {"a label of an off-screen row moves under a row in view", [&] { row(700)->Children()[0]->SetParent(row(1)); },
         "Text 700"},
        {"an off-screen object with a graphic below it gets one in view",
         [&] {
             Panel("Near", far, {0, 80000}, {100, 40}, Color::White());
         },
         "Near"},
    };
    Rt().Frame();
    // This pass fills the kept bounds, so that the first change already has old ones to outdate.
    DrawList::Collect(Rt().GetScene());
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        Rt().Frame();
        const std::vector<std::string> kept = Names(DrawList::Collect(Rt().GetScene()));
        // No frame runs between the two collections, so they see the same scene and differ only if
        // a kept bound is out of date. The next change then starts from the recomputed bounds.
        Transform::InvalidateAllBounds();
        const std::vector<std::string> fresh = Names(DrawList::Collect(Rt().GetScene()));
        EXPECT_EQ(kept, fresh);
        EXPECT_NE(std::find(kept.begin(), kept.end(), change.shows), kept.end());
        // A pass that drew all 1000 rows would also give equal lists; the limit makes sure that
        // rows are still skipped.
        EXPECT_LT(static_cast<int>(kept.size()), 20);
    }
}

}  // namespace
