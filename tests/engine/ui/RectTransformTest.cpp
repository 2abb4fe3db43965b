/*
 * Checks the geometry of RectTransform: how anchors, pivot, anchored position and size delta give
 * a rect, and how that rect maps to its parent, the world and the screen. The tables hold results
 * worked out by hand, and the parameterised tests build a parent and one element for each entry.
 * Local and world geometry is read straight after the setters, without a frame. The screen tests
 * need a camera and a canvas, and run a frame first so that the canvas is in place.
 */
#include "UiFixture.h"

#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

#include <array>

namespace {

using namespace engine;

// Allows for float rounding. Values that must come back exactly as they were set are compared with
// EXPECT_EQ instead.
constexpr float kTolerance = 1e-3f;

void ExpectNear(Vector2 actual, Vector2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

void ExpectNear(Vector3 actual, Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// One element inside a 400 x 300 parent whose pivot is centred, so the
// parent's rect runs from (-200, -150) to (200, 150). Expected values are
// worked out by hand from the anchors.
struct RectCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* name;
    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 pivot;
    Vector2 anchoredPosition;
    Vector2 sizeDelta;
    // The origin is the pivot, so the lower left corner is minus the pivot times the size: a pivot
    // of (0, 0.25) and a size of 180 x 200 give (0, -50).
    Rect rect;              // in the element's own space
    Vector2 localPosition;  // of the pivot, in the parent's space
    // From the anchorMin point on the parent to the lower left corner of the element; offsetMax
    // does the same for anchorMax and the upper right corner.
    Vector2 offsetMin;
    Vector2 offsetMax;
};

class RectFormulaTest : public enginetest::UiFixture, public testing::WithParamInterface<RectCase> {};

TEST_P(RectFormulaTest, RectPositionAndOffsetsFollowFromAnchors)
{
    const RectCase& c = GetParam();
    RectTransform& parent = MakeRect("Parent", nullptr, {400, 300});
    RectTransform& rect = MakeRect("Element", &parent.GetGameObject());
    // All five inputs are set here, so no default of MakeRect takes part in the result.
    rect.SetAnchorMin(c.anchorMin);
    rect.SetAnchorMax(c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetAnchoredPosition(c.anchoredPosition);
    rect.SetSizeDelta(c.sizeDelta);

    // The size is the anchor span times the parent's size plus the size delta. For
    // PartialStretchWithOffCentrePivot that is 0.5 * 400 - 20 = 180 by 1 * 300 - 100 = 200.
    const Rect r = rect.GetRect();
    EXPECT_NEAR(r.x, c.rect.x, kTolerance);
    EXPECT_NEAR(r.y, c.rect.y, kTolerance);
    EXPECT_NEAR(r.width, c.rect.width, kTolerance);
    EXPECT_NEAR(r.height, c.rect.height, kTolerance);
    // The pivot's position starts from a point between the anchors, chosen by the pivot, and adds
    // the anchored position. In the partial stretch x is -200 + 0.25 * 400 + 5 = -95, and y is
    // -150 + 0.25 * 300 + 0 = -75.
    ExpectNear(rect.LocalPosition().XY(), c.localPosition);
    // The offsets are the anchored position minus the size delta times the pivot, and that result
    // plus the size delta. In the partial stretch y gives 0 + 100 * 0.25 = 25 and then 25 - 100 =
    // -75.
    ExpectNear(rect.OffsetMin(), c.offsetMin);
    ExpectNear(rect.OffsetMax(), c.offsetMax);

    // The corners lie the offsets away from the anchor points on the parent.
    const Rect inParent = InParent(rect);
    // These two must match the 400 x 300 parent with its centred pivot made above.
    const Vector2 parentMin{-200, -150};
    const Vector2 parentSize{400, 300};
    // This reaches the corners by a second route, through the anchors and offsets alone. The
    // partial stretch gives a lower left corner of (-200 + 100 + 5, -150 + 0 + 25) = (-95, -125).
    ExpectNear(inParent.Min(), parentMin + Vector2::Scale(parentSize, c.anchorMin) + c.offsetMin);
    ExpectNear(inParent.Max(), parentMin + Vector2::Scale(parentSize, c.anchorMax) + c.offsetMax);
}

// The cases cover full stretch, point anchors at opposite corners, stretch along one axis and a
// partial stretch. An axis whose two anchors are equal takes its size from the size delta alone,
// as the height of 60 in the top strip does.
INSTANTIATE_TEST_SUITE_P(Cases, RectFormulaTest,
                         testing::Values(RectCase{"StretchedWithNegativeSizeDelta",
                                                  {0, 0},
                                                  {1, 1},
                                                  {0.5f, 0.5f},
                                                  {0, 0},
                                                  {-20, -40},
                                                  {-190, -130, 380, 260},
                                                  {0, 0},
                                                  {10, 20},
                                                  {-10, -20}},
                                         RectCase{"PointAnchorBottomLeft",
                                                  {0, 0},
                                                  {0, 0},
                                                  {0, 0},
                                                  {10, 5},
                                                  {50, 20},
                                                  {0, 0, 50, 20},
                                                  {-190, -145},
                                                  {10, 5},
                                                  {60, 25}},
                                         RectCase{"PointAnchorTopRightPivotTopRight",
                                                  {1, 1},
                                                  {1, 1},
                                                  {1, 1},
                                                  {-10, -10},
                                                  {100, 40},
                                                  {-100, -40, 100, 40},
                                                  {190, 140},
                                                  {-110, -50},
                                                  {-10, -10}},
                                         RectCase{"TopStripStretchedHorizontally",
                                                  {0, 1},
                                                  {1, 1},
                                                  {0.5f, 1},
                                                  {0, 0},
                                                  {0, 60},
                                                  {-200, -60, 400, 60},
                                                  {0, 150},
                                                  {0, -60},
                                                  {0, 0}},
                                         RectCase{"PartialStretchWithOffCentrePivot",
                                                  {0.25f, 0},
                                                  {0.75f, 1},
                                                  {0, 0.25f},
                                                  {5, 0},
                                                  {-20, -100},
                                                  {0, -50, 180, 200},
                                                  {-95, -75},
                                                  {5, 25},
                                                  {-15, -75}}),
                         [](const testing::TestParamInfo<RectCase>& param) { return std::string(param.param.name); });

class RectTransformTest : public enginetest::UiFixture {};

TEST_F(RectTransformTest, StretchedChildOfWideParentReportsParentWidth)
{
    RectTransform& parent = MakeRect("Parent", nullptr, {1080, 1920});
    RectTransform& child = MakeStretched("Child", &parent.GetGameObject());
    const Rect r = child.GetRect();
    EXPECT_FLOAT_EQ(r.XMax() - r.XMin(), 1080.0f);
    EXPECT_FLOAT_EQ(r.YMax() - r.YMin(), 1920.0f);
}

TEST_F(RectTransformTest, NestedRectsStretchThroughEveryLevelAndMapToWorld)
{
    // The root is moved and scaled, so the world corners come out right only if its transform is
    // applied on top of the nested rects.
    GameObject& root = GameObject::Create("Root");
    root.GetTransform().SetLocalPosition({1, 2, 0});
    root.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    RectTransform& parent = MakeRect("Parent", &root, {400, 300});
    RectTransform& child = MakeStretched("Child", &parent.GetGameObject(), {10, 20});  // 380 x 260
    RectTransform& grandchild = MakeStretched("Grandchild", &child.GetGameObject());
    // With the pivot at the lower left and no anchored position, the whole size delta acts on the
    // upper right corner. The grandchild keeps the child's lower left corner and measures 380 - 80
    // by 260 - 60.
    grandchild.SetPivot({0, 0});
    grandchild.SetSizeDelta({-80, -60});  // offsetMin (0, 0), offsetMax (-80, -60)

    ExpectNear(grandchild.GetRect().Size(), {300, 200});
    // In the child's space the grandchild spans x -190..110 and y -130..70;
    // the root halves that and moves it by (1, 2).
    const auto corners = grandchild.GetWorldCorners();
    ExpectNear(corners[0], {1 - 95.0f, 2 - 65.0f, 0});  // bottom left
    ExpectNear(corners[1], {1 - 95.0f, 2 + 35.0f, 0});  // top left
    ExpectNear(corners[2], {1 + 55.0f, 2 + 35.0f, 0});  // top right
    ExpectNear(corners[3], {1 + 55.0f, 2 - 65.0f, 0});  // bottom right

    // Resizing the top of the chain resizes the bottom without a frame.
    parent.SetSizeDelta({500, 300});
    ExpectNear(grandchild.GetRect().Size(), {400, 200});
}

struct AnchorSizeCase {
    const char* name;
    Vector2 anchorMin;
    Vector2 anchorMax;
    Axis axis;
    float size;
    // On the chosen axis this is the wanted size minus the part the anchors already give; the
    // other axis keeps the 10 it was made with.
    Vector2 expectedSizeDelta;
};

class SetSizeTest : public enginetest::UiFixture, public testing::WithParamInterface<AnchorSizeCase> {};

TEST_P(SetSizeTest, SetsSizeDeltaForTheWantedSizeKeepingAnchorsAndPosition)
{
    const AnchorSizeCase& c = GetParam();
    RectTransform& parent = MakeRect("Parent", nullptr, {400, 300});
    RectTransform& rect = MakeRect("Element", &parent.GetGameObject(), {10, 10});
    rect.SetAnchorMin(c.anchorMin);
    rect.SetAnchorMax(c.anchorMax);
    // Neither the pivot nor the position is a default or symmetric value, so a call that changed
    // one of them would show up below.
    rect.SetPivot({0.2f, 0.7f});
    rect.SetAnchoredPosition({3, 4});
    rect.SetSizeWithCurrentAnchors(c.axis, c.size);

    ExpectNear(rect.SizeDelta(), c.expectedSizeDelta);
    const Vector2 size = rect.GetRect().Size();
    EXPECT_NEAR(c.axis == Axis::Horizontal ? size.x : size.y, c.size, kTolerance);
    // Exact comparison, because the call must leave these values untouched and not merely close.
    EXPECT_EQ(rect.AnchorMin(), c.anchorMin);
    EXPECT_EQ(rect.AnchorMax(), c.anchorMax);
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{3, 4}));
    EXPECT_EQ(rect.Pivot(), (Vector2{0.2f, 0.7f}));
}

// The size deltas are 250 - 400 = -150, 80 - 0 = 80, 100 - 0.5 * 400 = -100 and 500 - 300 = 200. A
// negative one makes the element smaller than its anchor span.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetSizeTest,
    testing::Values(AnchorSizeCase{"StretchedWidth", {0, 0}, {1, 1}, Axis::Horizontal, 250, {-150, 10}},
                    AnchorSizeCase{"PointHeight", {0.5f, 0.5f}, {0.5f, 0.5f}, Axis::Vertical, 80, {10, 80}},
                    AnchorSizeCase{"HalfStretchedWidth", {0.25f, 0}, {0.75f, 0}, Axis::Horizontal, 100, {-100, 10}},
                    AnchorSizeCase{"StretchedHeightLargerThanParent", {0, 0}, {1, 1}, Axis::Vertical, 500, {10, 200}}),
    [](const testing::TestParamInfo<AnchorSizeCase>& param) { return std::string(param.param.name); });

// Moving the pivot by d while adding sizeDelta * d to the anchored position
// keeps the rectangle in place.
TEST_F(RectTransformTest, PivotChangeWithCompensatedPositionKeepsWorldCorners)
{
    struct Case {
        Vector2 anchorMin;
        Vector2 anchorMax;
        Vector2 sizeDelta;
    };
    // One point-anchored and one stretched element: in the second the anchor span moves the
    // reference point along with the pivot, so only the size delta needs compensation there, not
    // the full size.
    const std::array cases{Case{{0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}}, Case{{0.1f, 0.0f}, {0.9f, 1.0f}, {-30, 50}}};
    for (const Case& c : cases) {
        RectTransform& parent = MakeRect("Parent", nullptr, {400, 300});
        // The anchored position is in the parent's units, so the compensation must hold without
        // taking this scale into account.
        parent.SetLocalScale({2, 2, 1});
        RectTransform& rect = MakeRect("Element", &parent.GetGameObject());
        rect.SetAnchorMin(c.anchorMin);
        rect.SetAnchorMax(c.anchorMax);
        rect.SetSizeDelta(c.sizeDelta);
        rect.SetAnchoredPosition({10, 20});
        const auto before = rect.GetWorldCorners();

        const Vector2 newPivot{0, 1};
        // The old pivot is needed here, so this has to come before SetPivot. In the first case (0,
        // 1) - (0.5, 0.5) times (200, 100) is (-100, 50), which moves the position from (10, 20)
        // to (-90, 70).
        rect.SetAnchoredPosition(rect.AnchoredPosition() + Vector2::Scale(rect.SizeDelta(), newPivot - rect.Pivot()));
        rect.SetPivot(newPivot);

        if (c.anchorMin == c.anchorMax) {
            EXPECT_EQ(rect.AnchoredPosition(), (Vector2{-90, 70}));
        }
        const auto after = rect.GetWorldCorners();
        for (std::size_t i = 0; i < after.size(); ++i) {
            ExpectNear(after[i], before[i]);
        }
    }
}

TEST_F(RectTransformTest, SettingOneOffsetKeepsTheOppositeCorner)
{
    RectTransform& parent = MakeRect("Parent", nullptr, {400, 300});
    RectTransform& rect = MakeStretched("Element", &parent.GetGameObject());
    // An off-centre pivot makes each offset setter change both the position and the size delta by
    // unequal shares, which a centred pivot could hide.
    rect.SetPivot({0.3f, 0.8f});
    rect.SetOffsetMin({10, 20});
    rect.SetOffsetMax({-30, -40});
    const Rect r = InParent(rect);
    // The parent spans -200..200 by -150..150, so the edges are -200 + 10, -150 + 20, 200 - 30 and
    // 150 - 40.
    EXPECT_NEAR(r.XMin(), -190, kTolerance);
    EXPECT_NEAR(r.YMin(), -130, kTolerance);
    EXPECT_NEAR(r.XMax(), 170, kTolerance);
    EXPECT_NEAR(r.YMax(), 110, kTolerance);
    // Only the lower left corner goes back to the parent's corner; the right edge stays at 170.
    rect.SetOffsetMin({0, 0});
    EXPECT_NEAR(InParent(rect).XMax(), 170, kTolerance);
    EXPECT_NEAR(InParent(rect).XMin(), -200, kTolerance);
}

struct ReferenceScreenCase {
    int width;
    int height;
    float pixelsPerUnit;  // screen pixels per canvas unit for a 1080 x 1920 reference
};

class ScreenConversionTest : public enginetest::UiFixture, public testing::WithParamInterface<ReferenceScreenCase> {};

// An element 200 x 100 units, its pivot 100 units right of and 50 above the
// canvas centre, seen through the canvas camera.
TEST_P(ScreenConversionTest, ScreenPointsMapToLocalPointsThroughTheCanvasCamera)
{
    const ReferenceScreenCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    GameObject::Create("Camera").AddComponent<Camera>();
    GameObject& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<CanvasScaler>();
    canvasObject.AddComponent<Canvas>();
    RectTransform& rect = MakeRect("Element", &canvasObject, {200, 100});
    rect.SetAnchoredPosition({100, 50});
    // The canvas takes its place and scale for the chosen screen during the frame, so the
    // conversions below must come after it.
    Rt().Frame();

    const Vector2 centre{c.width * 0.5f, c.height * 0.5f};
    // On the 540 x 960 screen a unit is half a pixel, so the pivot lies at (270, 480) + (50, 25) =
    // (320, 505).
    const Vector2 pivotOnScreen = centre + Vector2{100, 50} * c.pixelsPerUnit;
    Vector2 local;
    ASSERT_TRUE(rect.ScreenPointToLocal(pivotOnScreen, local));
    ExpectNear(local, {0, 0});
    ASSERT_TRUE(rect.ScreenPointToLocal(centre, local));
    // Local points are in canvas units from the pivot, so the same (-100, -50) is expected on
    // every screen size.
    ExpectNear(local, {-100, -50});
    ASSERT_TRUE(rect.ScreenPointToLocal(pivotOnScreen + Vector2{20, -10} * c.pixelsPerUnit, local));
    ExpectNear(local, {20, -10});

    // Half of 200 x 100 is just the pivot's distance from the canvas centre, so the element's
    // lower left corner falls on the centre of the screen. One pixel up and right of it is inside,
    // one pixel down and left is outside.
    const Rect onScreen = rect.ScreenRect();
    EXPECT_NEAR(onScreen.x, centre.x, 0.01f);
    EXPECT_NEAR(onScreen.y, centre.y, 0.01f);
    EXPECT_NEAR(onScreen.width, 200 * c.pixelsPerUnit, 0.01f);
    EXPECT_NEAR(onScreen.height, 100 * c.pixelsPerUnit, 0.01f);
    EXPECT_TRUE(rect.ContainsScreenPoint(centre + Vector2{1, 1}));
    EXPECT_FALSE(rect.ContainsScreenPoint(centre - Vector2{1, 1}));
}

// All three screens have the proportions of the reference, so width and height give the same
// scale: 540 / 1080 = 960 / 1920 = 0.5.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenConversionTest,
                         testing::Values(ReferenceScreenCase{1080, 1920, 1.0f}, ReferenceScreenCase{540, 960, 0.5f},
                                         ReferenceScreenCase{2160, 3840, 2.0f}));

TEST_F(RectTransformTest, ScreenConversionFailsWithoutACamera)
{
    RectTransform& rect = MakeRect("Element", nullptr);
    // A value the conversion would not produce by chance; finding it unchanged shows that a failed
    // call leaves the output alone.
    Vector2 local{7, 7};
    EXPECT_FALSE(rect.ScreenPointToLocal({1, 1}, local));
    EXPECT_EQ(local, (Vector2{7, 7}));
    // With no camera the screen rect is a default Rect, so a caller gets no separate sign of
    // failure as it does from ScreenPointToLocal.
    EXPECT_EQ(rect.ScreenRect(), Rect{});
}

}  // namespace
