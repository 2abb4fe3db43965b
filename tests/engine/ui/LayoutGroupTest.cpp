/*
 * Checks how layout groups size and place their children, by building small trees, running a frame
 * and measuring the resulting rects. AddChild gives a child its minimum, preferred and flexible
 * size on one axis, and LeftInGroup and TopInGroup measure from the group's edges, so expected
 * numbers can be worked out by hand from padding, spacing and sizes. Tables cover the sharing of
 * space along a row, the alignment across it and the fitting of a group to its content. The other
 * tests cover what starts a new layout, the order in which widths and heights are found, and
 * rebuilds forced before the frame.
 */
#include "UiFixture.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutElementSource.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <string>
#include <vector>

namespace {

using namespace engine;

// Expected values such as 76.6667 are thirds rounded to four places, so an exact comparison would
// fail.
constexpr float kLayoutTolerance = 1e-3f;

// A size of -1 means that the layout element gives none on that point, which is different from
// giving zero.
struct ChildSpec {
    float min = -1;
    float preferred = -1;
    float flexible = -1;
};

// Shared by the plain tests and by the parameterised ones, which add their case type to it.
class LayoutFixture : public enginetest::UiFixture {
protected:
    // A child whose LayoutElement gives the sizes along `axis`.
    RectTransform& AddChild(GameObject& parent, Axis axis, ChildSpec spec)
    {
        // The starting size of 13 by 17 matches no size the tests expect from a layout. A child
        // the group did not touch is therefore easy to tell from one it sized.
        RectTransform& rect = MakeRect("Child" + std::to_string(parent.ChildCount()), &parent, {13, 17});
        auto& element = rect.GetGameObject().AddComponent<LayoutElement>();
        // Sizes go to one axis only. The element gives nothing on the other, so there the group's
        // own settings decide the size.
        if (axis == Axis::Horizontal) {
            element.SetMinWidth(spec.min);
            element.SetPreferredWidth(spec.preferred);
            element.SetFlexibleWidth(spec.flexible);
        } else {
            element.SetMinHeight(spec.min);
            element.SetPreferredHeight(spec.preferred);
            element.SetFlexibleHeight(spec.flexible);
        }
        return rect;
    }

    // Distance of the child's left edge from the group's left edge.
    static float LeftInGroup(const RectTransform& group, const RectTransform& child)
    {
        // Both edges are in the group's space, so the result does not depend on the pivot. With a
        // centred pivot a group 300 wide starts at -150, and a child starting at -140 is 10 in.
        // The child must be a direct child of the group.
        return InParent(child).XMin() - group.GetRect().XMin();
    }
    // Distance of the child's top edge below the group's top edge.
    static float TopInGroup(const RectTransform& group, const RectTransform& child)
    {
        // The y axis points up, so the child's top is subtracted from the group's to get a
        // distance that grows downwards.
        return group.GetRect().YMax() - InParent(child).YMax();
    }
};

// Sharing out a row's width: three children in a group with padding 10
// left and 20 right and spacing 5. Preferred sizes 50, 60, 70 need
// 30 + 180 + 10 = 220 units; minimum sizes 20, 30, 40 need 130.
struct RowCase {
    const char* name;
    float groupWidth;
    ChildAlignment alignment;
    bool forceExpand;
    bool reverse;
    std::vector<ChildSpec> children;
    // Both lists follow the order of the children and not their place in the row. The reversed
    // case therefore reads 150, 85, 10.
    std::vector<float> lefts;
    std::vector<float> widths;
};

class RowDistributionTest : public LayoutFixture, public testing::WithParamInterface<RowCase> {};

// Sets every group option that a case varies, adds the children, lets one frame do the layout and
// compares each child's left edge and width.
TEST_P(RowDistributionTest, ChildrenGetTheirShareOfTheRow)
{
    const RowCase& c = GetParam();
    RectTransform& groupRect = MakeRect("Group", nullptr, {c.groupWidth, 100});
    auto& group = groupRect.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    // The order is left, right, top, bottom.
    group.SetPadding({10, 20, 0, 0});
    group.SetSpacing(5);
    group.SetAlignment(c.alignment);
    // Set in both directions because force expand is on by default. Left alone, it would share out
    // the surplus in the cases that test alignment.
    group.SetChildForceExpandWidth(c.forceExpand);
    group.SetReverseArrangement(c.reverse);
    std::vector<RectTransform*> children;
    for (const ChildSpec& spec : c.children) {
        children.push_back(&AddChild(groupRect.GetGameObject(), Axis::Horizontal, spec));
    }
    // Adding the children marked the group for layout; the work itself is done in this frame.
    Rt().Frame();

    for (std::size_t i = 0; i < children.size(); ++i) {
        // Adds the child's index to a failure message, as the checks in the loop look alike for
        // each child.
        SCOPED_TRACE(i);
        EXPECT_NEAR(LeftInGroup(groupRect, *children[i]), c.lefts[i], kLayoutTolerance);
        EXPECT_NEAR(children[i]->GetRect().width, c.widths[i], kLayoutTolerance);
    }
}

// In a group 300 wide these leave 300 - 220 = 80 units over. Aligned left, the children start at
// 10, then 10 + 50 + 5 = 65, then 65 + 60 + 5 = 130. Centring moves all three by 40 and aligning
// right by 80; their widths stay as preferred.
const std::vector<ChildSpec> kPreferredOnly{{-1, 50, -1}, {-1, 60, -1}, {-1, 70, -1}};
// At 150 wide the row has 20 units more than the minimum of 130, and going from minimum to
// preferred would take 90. Each child gets 20/90 of its own range of 30, which is 6.6667, so the
// first is 26.6667 wide. At 100 wide there is nothing to share: the minimums stay and the last
// child ends at 70 + 40 = 110, beyond the group's edge.
const std::vector<ChildSpec> kMinAndPreferred{{20, 50, -1}, {30, 60, -1}, {40, 70, -1}};

// Flexible weights 1, 0 and 3 split the 80 spare units into 20, 0 and 60, giving widths 70, 60 and
// 130. Nothing is left over then, so the centred alignment of that case has no effect. Force
// expand treats the three alike and adds 80/3 = 26.6667 to each. The reversed row begins with the
// last child at 10, so the second starts at 10 + 70 + 5 = 85 and the first at 85 + 60 + 5 = 150.
INSTANTIATE_TEST_SUITE_P(Cases, RowDistributionTest,
                         testing::Values(RowCase{"SurplusWithoutFlexAlignsLeft",
                                                 300,
                                                 ChildAlignment::UpperLeft,
                                                 false,
                                                 false,
                                                 kPreferredOnly,
                                                 {10, 65, 130},
                                                 {50, 60, 70}},
                                         RowCase{"SurplusWithoutFlexAlignsCentre",
                                                 300,
                                                 ChildAlignment::MiddleCenter,
                                                 false,
                                                 false,
                                                 kPreferredOnly,
                                                 {50, 105, 170},
                                                 {50, 60, 70}},
                                         RowCase{"SurplusWithoutFlexAlignsRight",
                                                 300,
                                                 ChildAlignment::LowerRight,
                                                 false,
                                                 false,
                                                 kPreferredOnly,
                                                 {90, 145, 210},
                                                 {50, 60, 70}},
                                         RowCase{"SurplusSharedByFlexibleWeights",
                                                 300,
                                                 ChildAlignment::MiddleCenter,
                                                 false,
                                                 false,
                                                 {{-1, 50, 1}, {-1, 60, 0}, {-1, 70, 3}},
                                                 {10, 85, 150},
                                                 {70, 60, 130}},
                                         RowCase{"ForceExpandSharesSurplusEvenly",
                                                 300,
                                                 ChildAlignment::UpperLeft,
                                                 true,
                                                 false,
                                                 kPreferredOnly,
                                                 {10, 10 + 76.6667f + 5, 10 + 76.6667f + 86.6667f + 10},
                                                 {76.6667f, 86.6667f, 96.6667f}},
                                         RowCase{"ShortRowGrowsEveryChildFromMinByTheSameFraction",
                                                 150,
                                                 ChildAlignment::UpperLeft,
                                                 false,
                                                 false,
                                                 kMinAndPreferred,
                                                 {10, 10 + 26.6667f + 5, 10 + 26.6667f + 36.6667f + 10},
                                                 {26.6667f, 36.6667f, 46.6667f}},
                                         RowCase{"RowBelowMinimumKeepsMinimumsAndOverflows",
                                                 100,
                                                 ChildAlignment::UpperLeft,
                                                 false,
                                                 false,
                                                 kMinAndPreferred,
                                                 {10, 35, 70},
                                                 {20, 30, 40}},
                                         RowCase{"ReverseArrangementPlacesLastChildFirst",
                                                 300,
                                                 ChildAlignment::UpperLeft,
                                                 false,
                                                 true,
                                                 kPreferredOnly,
                                                 {150, 85, 10},
                                                 {50, 60, 70}}),
                         [](const testing::TestParamInfo<RowCase>& param) { return std::string(param.param.name); });

// Across a row: a 100 high group with padding 10 top and 20 bottom leaves
// 70 inside.
struct CrossCase {
    const char* name;
    ChildAlignment alignment;
    ChildSpec child;
    // Measured from the group's outer top edge, so a child right below the padding has 10 here.
    float top;
    float height;
};

class CrossAxisTest : public LayoutFixture, public testing::WithParamInterface<CrossCase> {};

// One child is enough, because each child is placed across the row on its own, without regard to
// its neighbours.
TEST_P(CrossAxisTest, ChildIsSizedAndAlignedAcrossTheRow)
{
    const CrossCase& c = GetParam();
    RectTransform& groupRect = MakeRect("Group", nullptr, {300, 100});
    auto& group = groupRect.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    group.SetPadding({0, 0, 10, 20});
    // Across a row the vertical half of the alignment counts; the cases mix left and centre to
    // show that the horizontal half does not.
    group.SetAlignment(c.alignment);
    // With force expand on, the child would fill the 70 units inside and no alignment could be
    // seen.
    group.SetChildForceExpandHeight(false);
    RectTransform& child = AddChild(groupRect.GetGameObject(), Axis::Vertical, c.child);
    Rt().Frame();

    EXPECT_NEAR(TopInGroup(groupRect, child), c.top, kLayoutTolerance);
    EXPECT_NEAR(child.GetRect().height, c.height, kLayoutTolerance);
}

// A child 30 high leaves 40 of the 70 units free, so it starts at 10, at 10 + 20 = 30 or at 10 +
// 40 = 50. Any flexible height makes it fill all 70. A minimum of 90 wins over the preferred 30
// and does not fit: aligned to the top it still starts at 10, while centred it starts at 10 + (70
// - 90) / 2 = 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CrossAxisTest,
    testing::Values(CrossCase{"PreferredAtTop", ChildAlignment::UpperCenter, {-1, 30, -1}, 10, 30},
                    CrossCase{"PreferredInMiddle", ChildAlignment::MiddleLeft, {-1, 30, -1}, 30, 30},
                    CrossCase{"PreferredAtBottom", ChildAlignment::LowerLeft, {-1, 30, -1}, 50, 30},
                    CrossCase{"FlexibleFillsInside", ChildAlignment::LowerLeft, {-1, 30, 1}, 10, 70},
                    CrossCase{"MinimumBeyondInsideOverflows", ChildAlignment::UpperLeft, {90, 30, -1}, 10, 90},
                    CrossCase{"MinimumBeyondInsideCentred", ChildAlignment::MiddleLeft, {90, 30, -1}, 0, 90}),
    [](const testing::TestParamInfo<CrossCase>& param) { return std::string(param.param.name); });

// When the group does not control the sizes, a child's own size counts as its preferred size. The
// group still shares out cells, but it only moves the child inside its cell and leaves the size
// alone.
TEST_F(LayoutFixture, UncontrolledChildrenKeepTheirSizeAndAlignInTheirCells)
{
    RectTransform& groupRect = MakeRect("Group", nullptr, {300, 100});
    auto& group = groupRect.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    // Control of both axes is on by default, so it has to be switched off here.
    group.SetControlChildWidth(false);
    group.SetControlChildHeight(false);
    group.SetAlignment(ChildAlignment::MiddleCenter);
    RectTransform& first = MakeRect("First", &groupRect.GetGameObject(), {40, 20});
    RectTransform& second = MakeRect("Second", &groupRect.GetGameObject(), {60, 30});
    Rt().Frame();

    // Force expand gives each a flexible weight of 1: cells of 140 and 160.
    EXPECT_NEAR(LeftInGroup(groupRect, first), 50, kLayoutTolerance);
    // The children need 100 of 300 units and each takes half of the remaining 200. The first sits
    // at (140 - 40) / 2 = 50 in its cell, and the second at 140 + (160 - 60) / 2 = 190.
    EXPECT_NEAR(LeftInGroup(groupRect, second), 190, kLayoutTolerance);
    // Compared exactly, because the group must not write these sizes at all.
    EXPECT_EQ(first.GetRect().Size(), (Vector2{40, 20}));
    EXPECT_EQ(second.GetRect().Size(), (Vector2{60, 30}));
    // Across the row each is centred in the full 100: (100 - 20) / 2 = 40 and (100 - 30) / 2 = 35.
    EXPECT_NEAR(TopInGroup(groupRect, first), 40, kLayoutTolerance);
    EXPECT_NEAR(TopInGroup(groupRect, second), 35, kLayoutTolerance);
}

TEST_F(LayoutFixture, ColumnStacksChildrenTopDownAndFillsItsWidth)
{
    RectTransform& groupRect = MakeRect("Group", nullptr, {200, 400});
    auto& group = groupRect.GetGameObject().AddComponent<VerticalLayoutGroup>();
    // Left 5 and right 15 leave 200 - 20 = 180 units of width for each child.
    group.SetPadding({5, 15, 10, 0});
    group.SetSpacing(4);
    // Turned off for the height alone. The width keeps its default, so the children fill it
    // although their elements give no width.
    group.SetChildForceExpandHeight(false);
    RectTransform& a = AddChild(groupRect.GetGameObject(), Axis::Vertical, {-1, 20, -1});
    RectTransform& b = AddChild(groupRect.GetGameObject(), Axis::Vertical, {-1, 30, -1});
    Rt().Frame();

    EXPECT_NEAR(TopInGroup(groupRect, a), 10, kLayoutTolerance);
    // Top padding 10, the first child's 20 and the spacing of 4 put the second child at 34.
    EXPECT_NEAR(TopInGroup(groupRect, b), 34, kLayoutTolerance);
    EXPECT_NEAR(a.GetRect().height, 20, kLayoutTolerance);
    EXPECT_NEAR(b.GetRect().height, 30, kLayoutTolerance);
    for (const RectTransform* child : {&a, &b}) {
        EXPECT_NEAR(LeftInGroup(groupRect, *child), 5, kLayoutTolerance);
        EXPECT_NEAR(child->GetRect().width, 180, kLayoutTolerance);
    }

    // Changing the setting is enough to get a new layout in the next frame. The order of the
    // children stays as it was; now b comes first at 10 and a follows at 10 + 30 + 4 = 44.
    group.SetReverseArrangement(true);
    Rt().Frame();
    EXPECT_NEAR(TopInGroup(groupRect, b), 10, kLayoutTolerance);
    EXPECT_NEAR(TopInGroup(groupRect, a), 44, kLayoutTolerance);
}

// Two ways to leave the layout: being inactive and ignoring it. In both cases the others close the
// gap, and a child that ignores the layout keeps its own position and size.
TEST_F(LayoutFixture, InactiveAndIgnoringChildrenAreLeftOut)
{
    RectTransform& groupRect = MakeRect("Group", nullptr, {300, 100});
    auto& group = groupRect.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    group.SetChildForceExpandWidth(false);
    RectTransform& a = AddChild(groupRect.GetGameObject(), Axis::Horizontal, {-1, 50, -1});
    RectTransform& hidden = AddChild(groupRect.GetGameObject(), Axis::Horizontal, {-1, 60, -1});
    RectTransform& loose = AddChild(groupRect.GetGameObject(), Axis::Horizontal, {-1, 40, -1});
    RectTransform& c = AddChild(groupRect.GetGameObject(), Axis::Horizontal, {-1, 70, -1});
    hidden.GetGameObject().SetActive(false);
    loose.GetGameObject().GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    // An odd position that no layout would produce, so the exact comparison below shows that the
    // group left it alone.
    loose.SetAnchoredPosition({-33, 44});
    Rt().Frame();

    EXPECT_NEAR(LeftInGroup(groupRect, a), 0, kLayoutTolerance);
    // Directly after the first child's 50 units, so the two children between them take up neither
    // width nor spacing.
    EXPECT_NEAR(LeftInGroup(groupRect, c), 50, kLayoutTolerance);
    EXPECT_EQ(loose.AnchoredPosition(), (Vector2{-33, 44}));
    EXPECT_EQ(loose.GetRect().Size(), (Vector2{13, 17}));

    // Activation and switching ignoreLayout off each bring them back in
    // at the end of the frame.
    hidden.GetGameObject().SetActive(true);
    loose.GetGameObject().GetComponent<LayoutElement>()->SetIgnoreLayout(false);
    Rt().Frame();
    // They come back at their old places among the children: widths 50, 60, 40 and 70 give starts
    // at 0, 50, 110 and 150.
    EXPECT_NEAR(LeftInGroup(groupRect, hidden), 50, kLayoutTolerance);
    EXPECT_NEAR(LeftInGroup(groupRect, loose), 110, kLayoutTolerance);
    EXPECT_NEAR(LeftInGroup(groupRect, c), 150, kLayoutTolerance);
}

// Measures like a wrapping text: 2000 square units of content, so its
// preferred height is 2000 / width at whatever width it was given.
class WrappingContent : public Component, public LayoutElementSource {
public:
    // Has to run after the widths have been handed out, since it reads the current width. If it
    // ran earlier, the height would belong to the width of the previous layout. The cast to a
    // reference throws if the object has no RectTransform.
    void CalculateLayoutInputVertical() override
    {
        const auto& rect = dynamic_cast<const RectTransform&>(GetTransform());
        _preferredHeight = 2000.0f / rect.GetRect().width;
    }
    // A fixed value, so a group or fitter asking for the preferred width gets 200 whatever the
    // current width is.
    float PreferredWidth() const override { return 200.0f; }
    float PreferredHeight() const override { return _preferredHeight; }

private:
    // Zero until the first vertical pass has measured the content.
    float _preferredHeight = 0.0f;
};

// Follows a full pass: the group gives the text its width, the text measures its height at that
// width, the group adds its padding and the fitter takes the sum as the group's own height.
TEST_F(LayoutFixture, HeightsAreMeasuredAtTheWidthsTheLayoutGave)
{
    RectTransform& groupRect = MakeRect("Group", nullptr, {100, 10});
    // With the pivot at the top edge, a change of height moves the bottom edge and leaves the
    // position as it is.
    groupRect.SetPivot({0.5f, 1.0f});
    auto& group = groupRect.GetGameObject().AddComponent<VerticalLayoutGroup>();
    group.SetPadding({0, 0, 3, 7});
    group.SetChildForceExpandHeight(false);
    // The fitter sits on the same object as the group and reads the preferred height that the
    // group reports.
    groupRect.GetGameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(FitMode::PreferredSize);
    RectTransform& text = MakeRect("Text", &groupRect.GetGameObject());
    text.GetGameObject().AddComponent<WrappingContent>();
    Rt().Frame();

    EXPECT_NEAR(text.GetRect().width, 100, kLayoutTolerance);
    // 2000 / 100 = 20 for the text, and the padding of 3 and 7 makes the group 30 high.
    EXPECT_NEAR(text.GetRect().height, 20, kLayoutTolerance);
    EXPECT_NEAR(groupRect.GetRect().height, 30, kLayoutTolerance);

    // A narrower group makes the text taller, and the fitter follows.
    groupRect.SetSizeDelta({50, groupRect.SizeDelta().y});
    Rt().Frame();
    EXPECT_NEAR(text.GetRect().height, 40, kLayoutTolerance);
    EXPECT_NEAR(groupRect.GetRect().height, 50, kLayoutTolerance);
    EXPECT_NEAR(groupRect.LocalPosition().y, 0, kLayoutTolerance);  // grew downwards from its top pivot
}

// Two components on one object report sizes. The one with the higher priority wins, but only for a
// size it really gives; otherwise the question goes on to the next.
TEST_F(LayoutFixture, LayoutElementOverridesMeasuredSizesOnlyWhereItGivesOne)
{
    RectTransform& groupRect = MakeRect("Group", nullptr, {100, 10});
    groupRect.GetGameObject().AddComponent<VerticalLayoutGroup>();
    auto& fitter = groupRect.GetGameObject().AddComponent<ContentSizeFitter>();
    // The fitted width shows which component was asked: 200 comes from the measured content and 80
    // from the element.
    fitter.SetHorizontalFit(FitMode::PreferredSize);
    RectTransform& text = MakeRect("Text", &groupRect.GetGameObject());
    text.GetGameObject().AddComponent<WrappingContent>();
    auto& element = text.GetGameObject().AddComponent<LayoutElement>();
    Rt().Frame();
    EXPECT_NEAR(groupRect.GetRect().width, 200, kLayoutTolerance);  // the element gives no width yet

    // By default the element ranks above the measuring component, so this value replaces the 200.
    element.SetPreferredWidth(80);
    Rt().Frame();
    EXPECT_NEAR(groupRect.GetRect().width, 80, kLayoutTolerance);

    // The element still gives 80, but with the lower priority it is no longer used. Changing the
    // priority is itself enough to start a new layout.
    element.SetLayoutPriority(-1);  // now below the measuring component
    Rt().Frame();
    EXPECT_NEAR(groupRect.GetRect().width, 200, kLayoutTolerance);
}

struct LayoutFitCase {
    FitMode mode;
    // The group's height after the frame, starting from 33.
    float height;
};

class FitterTest : public LayoutFixture, public testing::WithParamInterface<LayoutFitCase> {};

// Three children of minimum 10 and preferred 20 high, spacing 5, padding 4
// and 6: at least 50, preferably 80.
TEST_P(FitterTest, FitsTheHeightTheGroupReports)
{
    // 33 is neither the minimum nor the preferred height, so the unconstrained case shows that the
    // fitter left the height alone.
    RectTransform& groupRect = MakeRect("Group", nullptr, {100, 33});
    auto& group = groupRect.GetGameObject().AddComponent<VerticalLayoutGroup>();
    group.SetPadding({0, 0, 4, 6});
    group.SetSpacing(5);
    group.SetChildForceExpandHeight(false);
    // The minimum is 3 * 10 plus two gaps of 5 and 10 of padding, which is 50. The preferred
    // height is 3 * 20 + 10 + 10 = 80.
    for (int i = 0; i < 3; ++i) {
        AddChild(groupRect.GetGameObject(), Axis::Vertical, {10, 20, -1});
    }
    auto& fitter = groupRect.GetGameObject().AddComponent<ContentSizeFitter>();
    fitter.SetVerticalFit(GetParam().mode);
    Rt().Frame();

    EXPECT_NEAR(groupRect.GetRect().height, GetParam().height, kLayoutTolerance);
    // No horizontal fit was set, so the width must stay what it was.
    EXPECT_NEAR(groupRect.GetRect().width, 100, kLayoutTolerance);
}

INSTANTIATE_TEST_SUITE_P(Modes, FitterTest,
                         testing::Values(LayoutFitCase{FitMode::Unconstrained, 33}, LayoutFitCase{FitMode::MinSize, 50},
                                         LayoutFitCase{FitMode::PreferredSize, 80}));

// Sizes travel upwards before places travel down: a cell reports to its row, the row reports its
// tallest cell to the list, and the fitter sets the list's height from the sum.
TEST_F(LayoutFixture, NestedGroupsPassPreferredSizesUpToTheFittedRoot)
{
    RectTransform& list = MakeRect("List", nullptr, {300, 10});
    auto& column = list.GetGameObject().AddComponent<VerticalLayoutGroup>();
    column.SetChildForceExpandHeight(false);
    list.GetGameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(FitMode::PreferredSize);
    // Filled row by row, so index 3 is the second cell of the second row.
    std::vector<RectTransform*> cells;
    for (int row = 0; row < 2; ++row) {
        RectTransform& rowRect = MakeRect("Row" + std::to_string(row), &list.GetGameObject());
        rowRect.GetGameObject().AddComponent<HorizontalLayoutGroup>().SetChildForceExpandHeight(false);
        for (int cell = 0; cell < 2; ++cell) {
            // The cells of a row prefer 20 and 30, so each row reports the larger value, 30.
            cells.push_back(&AddChild(rowRect.GetGameObject(), Axis::Vertical, {-1, 20.0f + 10.0f * cell, -1}));
        }
    }
    Rt().Frame();
    EXPECT_NEAR(list.GetRect().height, 60, kLayoutTolerance);  // two rows of 30
    // The cells give no width, and the rows still have force expand for it, so two cells share 300
    // evenly.
    EXPECT_NEAR(cells[0]->GetRect().width, 150, kLayoutTolerance);

    // A leaf deep down changes; its rows and the list are its layout root.
    cells[3]->GetGameObject().GetComponent<LayoutElement>()->SetPreferredHeight(70);
    Rt().Frame();
    // The second row now needs 70 and the first keeps its 30. The change reached the list, two
    // levels up, and left the start of the second row where it was.
    EXPECT_NEAR(list.GetRect().height, 100, kLayoutTolerance);
    EXPECT_NEAR(TopInGroup(list, *cells[3]->ParentRectTransform()), 30, kLayoutTolerance);
}

// For code that adds children and needs their places in the same frame. There is no further Frame
// call after they are added, so every value checked here comes from the forced rebuild.
TEST_F(LayoutFixture, ForcedRebuildPlacesNewChildrenAtOnce)
{
    RectTransform& content = MakeRect("Content", nullptr, {10, 50});
    auto& row = content.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    row.SetChildForceExpandWidth(false);
    content.GetGameObject().AddComponent<ContentSizeFitter>().SetHorizontalFit(FitMode::PreferredSize);
    // Settles the empty row first, so that the children are added to a layout that is already up
    // to date.
    Rt().Frame();
    RectTransform& a = AddChild(content.GetGameObject(), Axis::Horizontal, {-1, 40, -1});
    RectTransform& b = AddChild(content.GetGameObject(), Axis::Horizontal, {-1, 60, -1});

    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    EXPECT_NEAR(content.GetRect().width, 100, kLayoutTolerance);
    EXPECT_NEAR(LeftInGroup(content, b), 40, kLayoutTolerance);
    // Both are the same corner, so their difference is the distance between the children in world
    // space: a's width of 40. It shows that world positions are up to date as well as the local
    // rects.
    EXPECT_NEAR(b.GetWorldCorners()[0].x - a.GetWorldCorners()[0].x, 40, kLayoutTolerance);
}

// A forced rebuild works on the given rect and below. What lies beside it in the outer group moves
// later, when the frame does its own layout.
TEST_F(LayoutFixture, ForcedRebuildLeavesTheParentsLayoutForTheFrame)
{
    RectTransform& outer = MakeRect("Outer", nullptr, {400, 100});
    auto& outerRow = outer.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    outerRow.SetChildForceExpandWidth(false);
    RectTransform& inner = MakeRect("Inner", &outer.GetGameObject());
    inner.GetGameObject().AddComponent<HorizontalLayoutGroup>().SetChildForceExpandWidth(false);
    // Stands behind the inner group in the outer row, so its left edge shows which width of the
    // inner group the outer one last used.
    RectTransform& after = AddChild(outer.GetGameObject(), Axis::Horizontal, {-1, 10, -1});
    AddChild(inner.GetGameObject(), Axis::Horizontal, {-1, 30, -1});
    Rt().Frame();
    EXPECT_NEAR(LeftInGroup(outer, after), 30, kLayoutTolerance);

    AddChild(inner.GetGameObject(), Axis::Horizontal, {-1, 20, -1});
    LayoutRebuilder::ForceRebuildLayoutImmediate(inner);
    // The inner group now wants 30 + 20 = 50, but the outer row has not been laid out again, so
    // this child is still at 30.
    EXPECT_NEAR(LeftInGroup(outer, after), 30, kLayoutTolerance);
    Rt().Frame();
    // The forced rebuild did not cancel the outer group's pending layout, so the frame moves this
    // child to 50.
    EXPECT_NEAR(LeftInGroup(outer, after), 50, kLayoutTolerance);
}

}  // namespace
