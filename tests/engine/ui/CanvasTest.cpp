/*
 * Covers the rules that decide how a canvas and what lies below it are drawn and sized: group
 * values combined down the hierarchy, sorting orders of nested canvases, the scale factor, the
 * safe area and the choice of main camera. The group, sorting and scale factor tests build a few
 * objects and ask for values without running a frame. The root canvas test does run one, because
 * the canvas rectangle and the camera size are set from the screen by then. Group and scaler rules
 * are tables of cases, each with its expected result.
 */
#include "UiFixture.h"

#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

using namespace engine;

// The cases fill this by position, so the order of the fields matters. Fields left out keep
// defaults that change nothing: GroupSpec{0.5f} alters only the alpha.
struct GroupSpec {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Cuts off every group above this one, while this group's own values still count.
    bool ignoreParentGroups = false;
    bool enabled = true;
};

// Groups on a root, a middle object and a leaf (none where the case has
// none); the effective values are asked of a plain object below the leaf.
struct GroupCase {
    const char* name;
    std::optional<GroupSpec> root;
    std::optional<GroupSpec> middle;
    std::optional<GroupSpec> leaf;
    float alpha;
    bool interactable;
    bool blocksRaycasts;
};

class CanvasGroupTest : public enginetest::UiFixture, public testing::WithParamInterface<GroupCase> {};

// The object asked has no group of its own, so its values come entirely from its ancestors.
TEST_P(CanvasGroupTest, EffectiveValuesCombineDownTheHierarchy)
{
    const GroupCase& c = GetParam();
    GameObject& root = GameObject::Create("Root");
    GameObject& middle = GameObject::Create("Middle", &root);
    GameObject& leaf = GameObject::Create("Leaf", &middle);
    GameObject& below = GameObject::Create("Below", &leaf);
    auto apply = [](GameObject& object, const std::optional<GroupSpec>& spec) {
        // No spec means no component at all, which differs from a group with default values or a
        // disabled one.
        if (!spec) {
            return;
        }
        auto& group = object.AddComponent<CanvasGroup>();
        group.SetAlpha(spec->alpha);
        group.SetInteractable(spec->interactable);
        group.SetBlocksRaycasts(spec->blocksRaycasts);
        group.SetIgnoreParentGroups(spec->ignoreParentGroups);
        group.SetEnabled(spec->enabled);
    };
    apply(root, c.root);
    apply(middle, c.middle);
    apply(leaf, c.leaf);

    // Alphas multiply: 0.5 * 0.5 * 0.8 = 0.2. Where the middle group ignores its parents, the
    // root's 0.1 drops out and 0.5 * 0.5 = 0.25 remains.
    EXPECT_NEAR(CanvasGroup::EffectiveAlpha(below), c.alpha, 1e-6f);
    // The two flags combine like a logical and: a single false among the groups that count makes
    // the result false.
    EXPECT_EQ(CanvasGroup::EffectiveInteractable(below), c.interactable);
    EXPECT_EQ(CanvasGroup::EffectiveBlocksRaycasts(below), c.blocksRaycasts);
}

// In the last case the disabled middle group has alpha 0 and also ignores its parents. Neither may
// take effect, so the root's 0.5 comes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasGroupTest,
    testing::Values(GroupCase{"NoGroupsIsFullyOpen", std::nullopt, std::nullopt, std::nullopt, 1.0f, true, true},
                    GroupCase{"AlphasMultiply", GroupSpec{0.5f}, GroupSpec{0.5f}, GroupSpec{0.8f}, 0.2f, true, true},
                    GroupCase{"OneNonInteractableAncestorDisablesInput", GroupSpec{1, false}, std::nullopt,
                              GroupSpec{0.5f}, 0.5f, false, true},
                    GroupCase{"OneNonBlockingAncestorLetsTouchesThrough", std::nullopt, GroupSpec{1, true, false},
                              GroupSpec{}, 1.0f, true, false},
                    GroupCase{"IgnoringParentsCutsOffEverythingAbove", GroupSpec{0.1f, false, false},
                              GroupSpec{0.5f, true, true, true}, GroupSpec{0.5f}, 0.25f, true, true},
                    GroupCase{"IgnoringParentsStillTakesItsOwnValues", std::nullopt, std::nullopt,
                              GroupSpec{0.3f, false, false, true}, 0.3f, false, false},
                    GroupCase{"DisabledGroupCountsForNothing", GroupSpec{0.5f},
                              GroupSpec{0.0f, false, false, true, false}, std::nullopt, 0.5f, true, true}),
    [](const testing::TestParamInfo<GroupCase>& param) { return std::string(param.param.name); });

class CanvasTest : public enginetest::UiFixture {
protected:
    // A null parent makes a root canvas; with a parent, the order given counts only if
    // overrideSorting is set.
    static Canvas& MakeCanvas(const std::string& name, GameObject* parent, int order, bool overrideSorting = false)
    {
        GameObject& object = GameObject::Create(name, parent);
        object.AddComponent<RectTransform>();
        auto& canvas = object.AddComponent<Canvas>();
        canvas.SetSortingOrder(order);
        canvas.SetOverrideSorting(overrideSorting);
        return canvas;
    }
};

// Plain and Overriding are both children of the root, and each has a further canvas below it.
// Every canvas gets a different order, so each result shows which canvas it was taken from.
TEST_F(CanvasTest, NestedCanvasesDrawWithTheNearestOverridingOrder)
{
    Canvas& root = MakeCanvas("Root", nullptr, 5);
    Canvas& plain = MakeCanvas("Plain", &root.GetGameObject(), 10);
    Canvas& overriding = MakeCanvas("Overriding", &root.GetGameObject(), 20, true);
    // An object without a canvas in between, so the search for the overriding canvas has to go
    // past the direct parent.
    GameObject& between = GameObject::Create("Between", &overriding.GetGameObject());
    Canvas& underOverriding = MakeCanvas("UnderOverriding", &between, 30);
    Canvas& underPlain = MakeCanvas("UnderPlain", &plain.GetGameObject(), 40);

    EXPECT_TRUE(root.IsRootCanvas());
    EXPECT_FALSE(plain.IsRootCanvas());
    EXPECT_EQ(root.EffectiveSortingOrder(), 5);
    // Its own 10 is ignored without the override, and the root's 5 applies. The same holds for the
    // 40 two levels down.
    EXPECT_EQ(plain.EffectiveSortingOrder(), 5);
    EXPECT_EQ(overriding.EffectiveSortingOrder(), 20);
    EXPECT_EQ(underOverriding.EffectiveSortingOrder(), 20);
    EXPECT_EQ(underPlain.EffectiveSortingOrder(), 5);
    // The root is the topmost canvas, not the nearest one that overrides the order.
    EXPECT_EQ(underOverriding.RootCanvas(), &root);

    // A root canvas keeps its own order whether or not it overrides.
    root.SetOverrideSorting(true);
    // Negative orders are valid, and the change reaches the canvas two levels below on the next
    // query.
    root.SetSortingOrder(-3);
    EXPECT_EQ(underPlain.EffectiveSortingOrder(), -3);
    // Once the canvas in the middle overrides, its stored 10 takes effect for the canvas below it
    // as well.
    plain.SetOverrideSorting(true);
    EXPECT_EQ(underPlain.EffectiveSortingOrder(), 10);
}

struct ScalerCase {
    const char* name;
    float screenWidth;
    float screenHeight;
    // 0 follows the width ratio, 1 the height ratio, and values between blend the two.
    float match;
    float scale;
};

class CanvasScalerTest : public enginetest::UiFixture, public testing::WithParamInterface<ScalerCase> {};

// The reference is 1080 x 1920; the factor blends the width and height
// ratios geometrically.
TEST_P(CanvasScalerTest, ScaleFactorMatchesWidthHeightOrABlend)
{
    const ScalerCase& c = GetParam();
    GameObject& object = GameObject::Create("Canvas");
    auto& scaler = object.AddComponent<CanvasScaler>();
    scaler.SetMatchWidthOrHeight(c.match);
    // The size is passed in, so neither a Canvas nor the current screen takes part. The factor is
    // (width / 1080)^(1 - match) * (height / 1920)^match.
    EXPECT_NEAR(scaler.ScaleFactorFor(c.screenWidth, c.screenHeight), c.scale, 1e-4f);
}

// When both ratios are equal the match makes no difference: 540 x 960 gives 0.5 even at 0.3. In
// landscape at 0.5 the ratios 1.7778 and 0.5625 multiply to 1. A match of 3 is treated as 1, and a
// width of zero gives 1 instead of a factor of 0.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasScalerTest,
                         testing::Values(ScalerCase{"ReferenceScreen", 1080, 1920, 0.5f, 1.0f},
                                         ScalerCase{"HalfScreenAnyMatch", 540, 960, 0.3f, 0.5f},
                                         ScalerCase{"TallScreenMatchingWidth", 1080, 2400, 0.0f, 1.0f},
                                         ScalerCase{"TallScreenMatchingHeight", 1080, 2400, 1.0f, 1.25f},
                                         ScalerCase{"TallScreenBlended", 1080, 2400, 0.5f,
                                                    1.118034f},  // sqrt(1 * 1.25)
                                         ScalerCase{"LandscapeMatchingWidth", 1920, 1080, 0.0f, 1.777778f},
                                         ScalerCase{"LandscapeMatchingHeight", 1920, 1080, 1.0f, 0.5625f},
                                         ScalerCase{"LandscapeBlendedCancelsOut", 1920, 1080, 0.5f, 1.0f},
                                         ScalerCase{"MatchBeyondOneIsClamped", 1080, 2400, 3.0f, 1.25f},
                                         ScalerCase{"EmptyScreenFallsBackToOne", 0, 1920, 0.5f, 1.0f}),
                         [](const testing::TestParamInfo<ScalerCase>& param) { return std::string(param.param.name); });

TEST_F(CanvasTest, RootCanvasIsTheScreenDividedByTheScaleFactor)
{
    Screen::SetSize(1080, 2400);
    GameObject::Create("Camera").AddComponent<Camera>();
    GameObject& object = GameObject::Create("Canvas");
    auto& rect = object.AddComponent<RectTransform>();
    // Matching the height gives 2400 / 1920 = 1.25, so the canvas is 1080 / 1.25 = 864 wide and
    // 2400 / 1.25 = 1920 high.
    object.AddComponent<CanvasScaler>().SetMatchWidthOrHeight(1.0f);
    auto& canvas = object.AddComponent<Canvas>();
    Rt().Frame();

    EXPECT_NEAR(canvas.ScaleFactor(), 1.25f, 1e-4f);
    EXPECT_NEAR(rect.GetRect().width, 864.0f, 1e-2f);
    EXPECT_NEAR(rect.GetRect().height, 1920.0f, 1e-2f);
    // The orthographic size is half the visible height in world units. At 150 canvas units to one
    // world unit that is 1920 / 2 / 150 = 6.4.
    EXPECT_NEAR(canvas.GetCamera()->OrthographicSize(), 1920.0f / 300.0f, 1e-4f);
}

TEST_F(CanvasTest, SafeAreaIsTheFullScreenUntilSetAndAfterReset)
{
    Screen::SetSize(1080, 2400);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 1080, 2400}));
    // Starts 90 pixels up and ends at 2340, which leaves 60 free at the top.
    Screen::SetSafeArea({0, 90, 1080, 2250});
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 90, 1080, 2250}));
    Screen::SetSize(1170, 2532);  // a set area stays as given
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 90, 1080, 2250}));
    // The area follows the present screen size again, and not the one in force when the area was
    // set.
    Screen::ResetSafeArea();
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 1170, 2532}));
}

TEST_F(CanvasTest, MainCameraIsTheFirstEnabledOneAndForgetsDisabledOnes)
{
    EXPECT_EQ(Camera::Main(), nullptr);
    GameObject& first = GameObject::Create("First");
    auto& firstCamera = first.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &firstCamera);
    // Deactivating the object is enough to take its camera out, without touching the component.
    first.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    GameObject& second = GameObject::Create("Second");
    auto& secondCamera = second.AddComponent<Camera>();
    // The first camera comes back behind the second: the order is that of being enabled, not of
    // creation.
    first.SetActive(true);
    EXPECT_EQ(Camera::Main(), &secondCamera);
    // Immediate destruction, so the next line can check at once that the first camera had rejoined
    // the list and now takes over.
    DestroyImmediate(second);
    EXPECT_EQ(Camera::Main(), &firstCamera);
}

}  // namespace
