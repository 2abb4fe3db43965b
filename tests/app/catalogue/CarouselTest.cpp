/*
 * Checks how a horizontal carousel chooses its current item and moves its content there, through
 * direct writes, eased snaps, drags and arrow buttons. Build makes the view, its items and
 * optionally the arrows, and records each change of item in a vector. Tests then act, run frames
 * until the snap ends, and compare three things: the current index, the recorded events and the
 * content's x. An empty carousel is tried along each of these ways in.
 */
#include "engine/ui/UiEventFixture.h"

#include "app/catalogue/ArrowPage.h"
#include "app/catalogue/FixedScrollRect.h"
#include "app/catalogue/ScrollRectWithEvents.h"
#include "engine/core/Time.h"
#include "engine/data/JsonFieldReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using app::FixedScrollRect;
using engine::Vector2;

constexpr float kItemWidth = 1080.0f;

// A full-width horizontal carousel in the middle of the screen; item i sits
// i x 1080 units to the right on the content, so showing it puts the
// content at -1080 i.
class CarouselTest : public enginetest::UiEventFixture {
protected:
    // The order matters: the items exist before the FixedScrollRect is added, and both arrows
    // before the ArrowPage whose fields name them. Subscribing before the first frame means that a
    // change raised in that frame is recorded too.
    void Build(int items, bool withArrows = false)
    {
        engine::GameObject& view = Box("Carousel", *canvas, {}, {kItemWidth, 600});
        scroll = &view.AddComponent<app::ScrollRectWithEvents>();
        scroll->SetVertical(false);
        scroll->SetMovementType(engine::ScrollMovementType::Unrestricted);
        // Without inertia or limits on movement, the content stays where a drag leaves it, so the
        // positions measured afterwards come from the carousel's own snap.
        scroll->SetInertia(false);
        engine::GameObject& contentObject = Box("Content", view, {}, {0, 600}, false);
        content = &RectOf(contentObject);
        scroll->SetContent(content);
        for (int i = 0; i < items; ++i) {
            Box("Item", contentObject, {kItemWidth * static_cast<float>(i), 0}, {kItemWidth, 600});
        }
        carousel = &view.AddComponent<FixedScrollRect>();
        if (withArrows) {
            left = &Arrow("Left", {-400, -400});
            right = &Arrow("Right", {400, -400});
            auto& arrows = view.AddComponent<app::ArrowPage>();
            ArrowFields(arrows);
        }
        changes.clear();
        subscription = engine::ScopedSubscription(carousel->OnNowChildChanged, [this](int i) { changes.push_back(i); });
        Rt().Frame();
    }

    engine::CanvasGroup& Arrow(const char* name, Vector2 at)
    {
        engine::GameObject& object = Box(name, *canvas, at, {120, 120});
        object.AddComponent<engine::Button>();
        return object.AddComponent<engine::CanvasGroup>();
    }

    // The arrows' groups are template data; tests set them the way a
    // template does, through the field declaration.
    void ArrowFields(app::ArrowPage& arrows)
    {
        engine::JsonReadOptions options;
        // The arrows are children of the canvas and not of the carousel, so their names are looked
        // up from the canvas.
        options.root = canvas;
        const nlohmann::json fields{{"_leftArrow", "Left"}, {"_rightArrow", "Right"}};
        engine::JsonFieldReader reader(fields, options);
        reader.Read(arrows);
        // A failed ASSERT leaves only this helper; the test that called Build goes on.
        ASSERT_TRUE(reader.Errors().empty()) << reader.Errors().front();
    }

    float X() const { return content->LocalPosition().x; }
    // Runs at least one frame and returns the number of the frame after which snapping is over, or
    // -1 if it is still going at the limit.
    int FramesToSettle(int limit = 1000)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            Rt().Frame();
            if (!carousel->IsSnapping()) {
                return frame;
            }
        }
        return -1;
    }

    app::ScrollRectWithEvents* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    FixedScrollRect* carousel = nullptr;
    engine::CanvasGroup* left = nullptr;
    engine::CanvasGroup* right = nullptr;
    std::vector<int> changes;
    // Declared last and so destroyed first, before the vector its callback writes to.
    engine::ScopedSubscription subscription;
};

TEST_F(CarouselTest, TheCurrentItemAcceptsOnlyIndicesOfItems)
{
    Build(3);
    struct Case {
        int write;
        int expected;
        std::vector<int> events;
    };
    // The rows run in order on one carousel, so each starts from the item the last one left. After
    // {2, 2, {2}} the index is 2: writing 2 again raises nothing, and 7 is refused and leaves 2
    // standing.
    const Case cases[] = {
        {-1, 0, {}}, {0, 0, {}}, {3, 0, {}}, {2, 2, {2}}, {2, 2, {}}, {7, 2, {}}, {0, 0, {0}},
    };
    for (const Case& c : cases) {
        changes.clear();
        carousel->SetChild(c.write);
        EXPECT_EQ(carousel->NowChild(), c.expected) << "write " << c.write;
        EXPECT_EQ(changes, c.events) << "write " << c.write;
    }
}

TEST_F(CarouselTest, ZeroIsAcceptedOnAnEmptyCarouselAndNothingElse)
{
    Build(0);
    carousel->SetChild(0);
    carousel->SetChild(1);
    EXPECT_EQ(carousel->NowChild(), 0);
    EXPECT_TRUE(changes.empty());
    EXPECT_NEAR(X(), 0.0f, 1e-3f);
}

// Together with the next test this ties the easing to frame time: the same 1080 units take 43
// frames of 1/60 s but a single frame of 0.1 s. The content must end on the item itself and not
// merely near it.
TEST_F(CarouselTest, ASnapOver1080UnitsLandsOnThe43rdFrameAt60FramesPerSecond)
{
    Build(2);
    carousel->SetChildWithLerp(1);
    EXPECT_EQ(FramesToSettle(), 43);
    EXPECT_NEAR(X(), -kItemWidth, 1e-3f);
    EXPECT_EQ(content->LocalPosition().z, 0.0f);
}

TEST_F(CarouselTest, ASnapLandsInOneFrameWhenAFrameTakesATenthOfASecond)
{
    Build(2);
    engine::Time::SetTimeScale(6.0f);  // 1/60 s frames count as 0.1 s
    carousel->SetChildWithLerp(1);
    EXPECT_EQ(FramesToSettle(), 1);
    EXPECT_NEAR(X(), -kItemWidth, 1e-3f);
    // The scale is set through a static call and outlives the carousel, so it is put back.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(CarouselTest, AShortFlickGoesOneItemAgainstItsDirectionUnlessAtTheEnd)
{
    Build(3);
    carousel->SetChild(1);
    Drag(kCentre, kCentre + Vector2{30, 0}, 3);  // right: previous
    FramesToSettle();
    EXPECT_EQ(carousel->NowChild(), 0);
    EXPECT_NEAR(X(), 0.0f, 1e-3f);
    Drag(kCentre, kCentre + Vector2{30, 0}, 3);  // right on the first: stays
    FramesToSettle();
    EXPECT_EQ(carousel->NowChild(), 0);
    EXPECT_NEAR(X(), 0.0f, 1e-3f);
    Drag(kCentre, kCentre - Vector2{30, 0}, 3);  // left: next
    FramesToSettle();
    EXPECT_EQ(carousel->NowChild(), 1);
    EXPECT_NEAR(X(), -kItemWidth, 1e-3f);
}

TEST_F(CarouselTest, ALongDragLeftPastEightyPercentEndsTwoItemsFurther)
{
    Build(4);
    // The pointer travels 1000 units, about 93 percent of an item and so past the 80 percent mark
    // at 864. Both steps, to 1 and then to 2, have been raised by the time the drag returns.
    Drag(kCentre + Vector2{500, 0}, kCentre - Vector2{500, 0}, 10);  // past 864 of 1080 units
    EXPECT_EQ(changes, std::vector<int>({1, 2})) << X();
    FramesToSettle();
    EXPECT_EQ(carousel->NowChild(), 2);
    EXPECT_NEAR(X(), -2 * kItemWidth, 1e-3f);
}

TEST_F(CarouselTest, ADragOnAnEmptyCarouselChangesNothingAtRelease)
{
    Build(0);
    Drag(kCentre, kCentre - Vector2{200, 0}, 4);
    const float released = X();
    Rt().RunFrames(5);
    EXPECT_FALSE(carousel->IsSnapping());
    EXPECT_EQ(carousel->NowChild(), 0);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(X(), released);
}

TEST_F(CarouselTest, TheNextArrowOnTheLastItemRaisesNoEventAndSnapsBack)
{
    Build(3, true);
    carousel->SetChild(2);
    changes.clear();
    // Starts 70 units off the last item, at -2090, so that a snap back to -2160 can be seen even
    // though the index does not change.
    content->SetLocalPosition({-2 * kItemWidth + 70, 0, 0});
    right->GetGameObject().GetComponent<engine::Button>()->OnClick.Invoke();
    FramesToSettle();
    EXPECT_TRUE(changes.empty());
    EXPECT_NEAR(X(), -2 * kItemWidth, 1e-3f);
}

TEST_F(CarouselTest, ArrowsAndSnapsOnAnEmptyCarouselChangeNothing)
{
    Build(0, true);
    content->SetLocalPosition({-30, 0, 0});
    right->GetGameObject().GetComponent<engine::Button>()->OnClick.Invoke();
    left->GetGameObject().GetComponent<engine::Button>()->OnClick.Invoke();
    // Index 0 is accepted on an empty carousel, but there is no item to move to, so no snap may
    // start and the content keeps its -30 exactly.
    carousel->SetChildWithLerp(0);
    Rt().RunFrames(3);
    EXPECT_FALSE(carousel->IsSnapping());
    EXPECT_EQ(X(), -30.0f);
    EXPECT_TRUE(changes.empty());
}

struct ArrowCase {
    int items;
    int index;
    bool isLeftUsable;
    bool isRightUsable;
};

class ArrowStateTest : public CarouselTest, public testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowStateTest, TheArrowThatCannotBeUsedIsDimmedAndOff)
{
    const ArrowCase& c = GetParam();
    Build(c.items, true);
    // Writing index 0 changes nothing and raises no event, so in those cases the arrows must
    // already be right after Build.
    carousel->SetChild(c.index);
    EXPECT_EQ(left->Alpha(), c.isLeftUsable ? 1.0f : 0.5f);
    EXPECT_EQ(left->IsInteractable(), c.isLeftUsable);
    EXPECT_EQ(right->Alpha(), c.isRightUsable ? 1.0f : 0.5f);
    EXPECT_EQ(right->IsInteractable(), c.isRightUsable);
}

// The left arrow goes off at index 0 and the right one at the last item of a list of two or more.
// With one item or none, the right arrow is expected to stay on.
INSTANTIATE_TEST_SUITE_P(Ends, ArrowStateTest,
                         testing::Values(ArrowCase{3, 0, false, true}, ArrowCase{3, 1, true, true},
                                         ArrowCase{3, 2, true, false}, ArrowCase{2, 0, false, true},
                                         ArrowCase{2, 1, true, false}, ArrowCase{1, 0, false, true},
                                         ArrowCase{0, 0, false, true}),
                         [](const testing::TestParamInfo<ArrowCase>& param) {
                             return "Items" + std::to_string(param.param.items) + "At" +
                                    std::to_string(param.param.index);
                         });

}  // namespace
