/*
 * Checks how labels take their height from their text and how a region is anchored inside the safe
 * area, above the banner. The label tests compare a fitted height with the one the label itself
 * reports for that text at its current width, so no font measurements are written down. A direct
 * call to the extension fits at once, while a ReboundText waits for the end of the frame, so its
 * tests run frames between a change and the check.
 */
#include "app/ui/ReboundText.h"
#include "app/ui/SaveZoneFitter.h"
#include "app/ui/TextAutoSizeExtensions.h"
#include "engine/ui/Screen.h"
#include "support/AppFixture.h"

#include <gtest/gtest.h>

namespace {

using app::TextAutoSizeExtensions;

const std::string kShort = "Sky Islands";
const std::string kLong =
    "Start on a tiny island high above the clouds with one tree and one chest. Bridge your way to ten more "
    "islands, each hiding a different treasure.";
// At a width of 500 this has to need another height than kLong, or the test with three texts could
// not tell which one was fitted.
const std::string kMiddle = "Six new ores deep underground, each with its own tools.";

class TextFittingTest : public apptest::AppFixture {
protected:
    template <class T = engine::TextLabel>
    T& MakeLabel(float width, float height = 80.0f)
    {
        engine::GameObject& object = engine::GameObject::Create("Label", canvas);
        auto& rect = object.AddComponent<engine::RectTransform>();
        // Both anchors sit at one point, so the size delta is the label's whole size.
        rect.SetAnchorMin({0.5f, 1.0f});
        rect.SetAnchorMax({0.5f, 1.0f});
        // With the pivot in the middle, a new height moves both edges unless the position is
        // corrected, which is what the top edge check relies on.
        rect.SetPivot({0.5f, 0.5f});
        rect.SetAnchoredPosition({0, -400});
        rect.SetSizeDelta({width, height});
        auto& label = object.AddComponent<T>();
        label.SetFontSize(40);
        return label;
    }

    static float Height(const engine::TextLabel& label) { return label.GetRectTransform().GetRect().height; }
    static float Top(const engine::TextLabel& label)
    {
        const auto& rect = label.GetRectTransform();
        // The rect is relative to the pivot: at height 80 its YMax is 40, so the top is -400 + 40
        // = -360. Grown to 200, the label keeps that top only if its position moves to -460.
        return rect.AnchoredPosition().y + rect.GetRect().YMax();
    }
    static float Needed(const engine::TextLabel& label, const std::string& text)
    {
        // The width is read at the time of the call, so after a resize this gives the height for
        // the new width.
        return label.GetPreferredValues(text, label.GetRectTransform().GetRect().width, 0.0f).y;
    }
};

TEST_F(TextFittingTest, TheHeightFollowsTheTextAtTheLabelsWidthUnlessTheFontSizesItself)
{
    auto& wide = MakeLabel(900);
    auto& narrow = MakeLabel(300);
    TextAutoSizeExtensions::ReboundRectTransformHeightFitText(wide, kLong);
    TextAutoSizeExtensions::ReboundRectTransformHeightFitText(narrow, kLong);
    EXPECT_GT(Height(wide), 0.0f);
    EXPECT_GT(Height(narrow), Height(wide));
    EXPECT_FLOAT_EQ(Height(narrow), Needed(narrow, kLong));
    // The text itself is not touched.
    EXPECT_EQ(wide.Text(), "");

    auto& sizing = MakeLabel(300, 80);
    sizing.SetAutoSizing(true);
    // A short and a long text, so that neither shrinking nor growing the box goes unnoticed.
    for (const std::string* text : {&kShort, &kLong}) {
        TextAutoSizeExtensions::ReboundRectTransformHeightFitText(sizing, *text);
        EXPECT_FLOAT_EQ(Height(sizing), 80.0f);
    }
}

TEST_F(TextFittingTest, ThreeTextsInOneFrameRefitOnceToTheLastKeepingTheTopEdge)
{
    auto& label = MakeLabel<app::ReboundText>(500);
    // A frame before the first measurement lets the new label settle, so top and empty are a
    // steady baseline.
    Rt().Frame();
    const float top = Top(label);
    const float empty = Height(label);
    label.SetText(kShort);
    label.SetText(kLong);
    label.SetText(kMiddle);
    EXPECT_TRUE(label.IsRefitPending());
    EXPECT_FLOAT_EQ(Height(label), empty) << "refits wait for the end of the frame";
    Rt().Frame();
    EXPECT_FALSE(label.IsRefitPending());
    EXPECT_FLOAT_EQ(Height(label), Needed(label, kMiddle));
    // Guards the line above: it would prove little if both texts needed the same height.
    EXPECT_NE(Height(label), Needed(label, kLong));
    EXPECT_NEAR(Top(label), top, 0.01f);
    // The layout pass that follows reports the refit's own change: no echo.
    Rt().Frame();
    EXPECT_FALSE(label.IsRefitPending());
}

TEST_F(TextFittingTest, AReboundLabelFilledAsAPlainLabelOrResizedRefitsToo)
{
    auto& label = MakeLabel<app::ReboundText>(900);
    Rt().Frame();
    // A page holds its description as a TextLabel and sets it that way.
    static_cast<engine::TextLabel&>(label).SetText(kLong);
    Rt().Frame();
    const float wide = Height(label);
    EXPECT_FLOAT_EQ(wide, Needed(label, kLong));
    // From 900 down to 300 the same text wraps into more lines, so the height must grow although
    // no text was set.
    label.GetRectTransform().SetSizeWithCurrentAnchors(engine::Axis::Horizontal, 300);
    Rt().Frame();
    Rt().Frame();
    EXPECT_GT(Height(label), wide);
    EXPECT_FLOAT_EQ(Height(label), Needed(label, kLong));
}

TEST(SaveZoneFitterTest, TheRegionTakesTheSafeAreaLessTheBannerStrip)
{
    // The safe area is in pixels, as x, y, width and height; min and max are the expected anchors
    // as fractions of the screen.
    struct Case {
        engine::Rect safeArea;
        int width;
        int height;
        engine::Vector2 min;
        engine::Vector2 max;
    };
    // The strip adds 100 pixels to the bottom edge alone. In the second case the bottom is (60 +
    // 100) / 2400 and the top (60 + 2240) / 2400; in the third the right edge is (90 + 2220) /
    // 2400.
    const Case cases[] = {
        {{0, 0, 1080, 2400}, 1080, 2400, {0, 100.0f / 2400}, {1, 1}},
        // A notch at the top and a gesture bar at the bottom.
        {{0, 60, 1080, 2240}, 1080, 2400, {0, 160.0f / 2400}, {1, 2300.0f / 2400}},
        // Side cut-outs of a phone held sideways.
        {{90, 0, 2220, 1080}, 2400, 1080, {90.0f / 2400, 100.0f / 1080}, {2310.0f / 2400, 1}},
    };
    for (const Case& c : cases) {
        app::SaveZoneFitter::Anchors anchors;
        ASSERT_TRUE(app::SaveZoneFitter::ComputeAnchors(c.safeArea, c.width, c.height, anchors));
        EXPECT_FLOAT_EQ(anchors.min.x, c.min.x);
        EXPECT_FLOAT_EQ(anchors.min.y, c.min.y);
        EXPECT_FLOAT_EQ(anchors.max.x, c.max.x);
        EXPECT_FLOAT_EQ(anchors.max.y, c.max.y);
    }
    app::SaveZoneFitter::Anchors anchors;
    // Anchors are fractions of the screen's size, so a screen of 0 x 0 has none and the call must
    // report that.
    EXPECT_FALSE(app::SaveZoneFitter::ComputeAnchors({0, 0, 0, 0}, 0, 0, anchors));
}

TEST_F(TextFittingTest, TheFitterSetsItsAnchorsWhenCreatedAndKeepsTheOffsets)
{
    // The screen has to be set up before the component is added, because no frame runs here and
    // the anchors are expected from its creation alone.
    engine::Screen::SetSize(1080, 2400);
    engine::Screen::SetSafeArea({0, 60, 1080, 2240});
    engine::GameObject& region = FullScreen("Region");
    auto& rect = *region.GetComponent<engine::RectTransform>();
    // Offsets other than zero, so that a fitter clearing them would be noticed.
    rect.SetSizeDelta({-40, -20});
    region.AddComponent<app::SaveZoneFitter>();
    // The safe area is shared state, so it is put back straight away; the anchors checked below
    // keep the values set at creation.
    engine::Screen::ResetSafeArea();
    EXPECT_FLOAT_EQ(rect.AnchorMin().y, 160.0f / 2400);
    EXPECT_FLOAT_EQ(rect.AnchorMax().y, 2300.0f / 2400);
    EXPECT_EQ(rect.SizeDelta(), (engine::Vector2{-40, -20}));
}

}  // namespace
