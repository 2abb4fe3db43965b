#include "support/UiSceneFixture.h"

#include "engine/render/DrawList.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"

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
    outer.AddComponent<RectMask>();
    GameObject& inner = Box("Inner", outer, {100, 0}, {400, 100});
    inner.AddComponent<RectMask>();
    Panel("Leaf", inner, {}, {1000, 1000}, Color::White());
    Rt().Frame();
    const auto items = DrawList::Collect(Rt().GetScene());
    ASSERT_EQ(items.size(), 2u);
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

}  // namespace
