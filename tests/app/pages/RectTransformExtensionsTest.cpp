/*
 * Checks the rectangle helpers against layouts whose numbers can be worked out by hand on a 1080
 * by 1920 canvas: moving a pivot, copying a rectangle between parents of different widths, and
 * reading sizes and children.
 */
#include "support/AppFixture.h"

#include "app/pages/RectTransformExtensions.h"

#include <gtest/gtest.h>

namespace {

using namespace app::RectTransformExtensions;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

class RectTransformExtensionsTest : public apptest::AppFixture {};

TEST_F(RectTransformExtensionsTest, ChangingThePivotKeepsTheRectangleInPlace)
{
    auto& rect = GameObject::Create("Box", canvas).AddComponent<RectTransform>();
    rect.SetSizeDelta({200, 100});
    rect.SetAnchoredPosition({10, 20});
    const auto before = rect.GetWorldCorners();
    SetPivotWithSamePosition(rect, {0, 1});
    // The pivot moves by (-0.5, 0.5) of a 200 by 100 box, which is (-100, 50). Added to (10, 20)
    // that gives (-90, 70), and the corners stay where they were.
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{-90, 70}));
    const auto after = rect.GetWorldCorners();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-4f);
        EXPECT_NEAR(after[i].y, before[i].y, 1e-4f);
    }
}

TEST_F(RectTransformExtensionsTest, CopySizeAndPositionAcrossParentsTakesTheRectSize)
{
    GameObject& left = FullScreen("Left");
    auto& leftRect = *left.GetComponent<RectTransform>();
    // Halves the parent's width to 540, so that source and target stretch across different widths.
    leftRect.SetAnchorMax({0.5f, 1.0f});
    auto& from = GameObject::Create("From", &left).AddComponent<RectTransform>();
    from.SetAnchorMin({0, 0});
    from.SetAnchorMax({1, 0.5f});
    from.SetSizeDelta({-40, 0});
    from.SetPivot({0, 0});
    from.SetAnchoredPosition({20, 0});
    auto& to = GameObject::Create("To", canvas).AddComponent<RectTransform>();

    CopySizeAndPosition(to, from);
    EXPECT_EQ(to.AnchorMin(), from.AnchorMin());
    EXPECT_EQ(to.AnchorMax(), from.AnchorMax());
    EXPECT_EQ(to.Pivot(), from.Pivot());
    EXPECT_EQ(to.AnchoredPosition(), from.AnchoredPosition());
    EXPECT_FLOAT_EQ(to.GetRect().width, 500.0f);  // 540 - 40 under a 540-wide parent
    EXPECT_FLOAT_EQ(to.GetRect().height, 960.0f);
    // Copying the size delta of -40 as it stands would make the target 1080 - 40 = 1040 wide. It
    // has to be worked out again from the real width of 500, which gives -580.
    EXPECT_FLOAT_EQ(to.SizeDelta().x, 500.0f - 1080.0f) << "size delta fits its own 1080-wide parent";
}

TEST_F(RectTransformExtensionsTest, SizeAndChildren)
{
    GameObject& page = FullScreen("Page");
    auto& rect = *page.GetComponent<RectTransform>();
    EXPECT_EQ(GetSizeWithCurrentAnchors(rect), (Vector2{1080, 1920}));
    EXPECT_TRUE(GetChildsRect(rect).empty());
    auto& a = GameObject::Create("A", &page).AddComponent<RectTransform>();
    // A child without a rectangle keeps its slot as null, so positions in the result match child
    // indices; callers must check entries for null.
    GameObject::Create("Plain", &page);
    auto& c = GameObject::Create("C", &page).AddComponent<RectTransform>();
    const auto children = GetChildsRect(rect);
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], &a);
    EXPECT_EQ(children[1], nullptr) << "a child without a rect transform";
    EXPECT_EQ(children[2], &c);
    // Index 3 is one past the last of three children and gives null.
    EXPECT_EQ(GetChildRect(rect, 3), nullptr);
}

}  // namespace
