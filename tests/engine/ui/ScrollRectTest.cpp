/*
 * Drives a vertical scroll view through queued pointer and wheel events and checks where its
 * content lands. Build must run first in a test, because it fills the pointers the other helpers
 * use. Pull works through Step, and Step and RunSeconds work through Frame, which keeps the lowest
 * and highest content y seen, so a test can judge the whole path and not just the resting place.
 * Case tables repeat the same checks for several movement types and wheel inputs, and the last
 * test follows an indicator bar that mirrors the scroll position.
 */
#include "UiEventFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollIndicator.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace {

using namespace engine;
using enginetest::UiEventFixture;

// Runs the base handlers, then counts, as the app's scroll views with
// events do.
class CountingScrollRect : public ScrollRect {
public:
    // The counts start at zero with the component and nothing here resets them, so a second
    // gesture in the same test adds to the first.
    int begins = 0;
    int drags = 0;
    int ends = 0;

    void OnBeginDrag(PointerEventData& eventData) override
    {
        ScrollRect::OnBeginDrag(eventData);
        ++begins;
    }
    void OnDrag(PointerEventData& eventData) override
    {
        ScrollRect::OnDrag(eventData);
        ++drags;
    }
    void OnEndDrag(PointerEventData& eventData) override
    {
        ScrollRect::OnEndDrag(eventData);
        ++ends;
    }
};

// A 400 x 400 vertical scroll view in the middle of the screen; its content
// hangs from the top of the view, so the content's y runs from 0 (top end
// shown) to height - 400 (bottom end shown).
class ScrollRectTest : public UiEventFixture {
protected:
    // The content height sets the travel: 1200 units in a 400 view let y run from 0 to 800, and
    // 20000 units let it run to 19600.
    void Build(float contentHeight, ScrollMovementType type, bool hasInertia)
    {
        GameObject& view = Box("Scroll", *canvas, {}, {400, 400});
        view.AddComponent<RectMask>();
        scroll = &view.AddComponent<CountingScrollRect>();
        GameObject& contentObject = Box("Content", view, {}, {400, contentHeight}, false);
        content = &RectOf(contentObject);
        // With anchors and pivot all on the top edge, the anchored y is how far the content's top
        // has risen above the view's top. Other anchors would shift every expected y in the tests.
        content->SetAnchorMin({0.5f, 1.0f});
        content->SetAnchorMax({0.5f, 1.0f});
        content->SetPivot({0.5f, 1.0f});
        content->SetAnchoredPosition({});
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        scroll->SetMovementType(type);
        scroll->SetInertia(hasInertia);
        // Goes to the runtime directly and not through Frame(), so this first frame is not entered
        // in lowest and highest.
        Rt().Frame();
    }

    float Y() const { return content->AnchoredPosition().y; }

    // Samples y after each frame, so an overshoot is caught even if the content is back in range
    // when the test ends. Frames run straight through Rt() are not sampled.
    void Frame()
    {
        Rt().Frame();
        lowest = std::min(lowest, Y());
        highest = std::max(highest, Y());
    }
    // Each event gets a frame of its own, so the distance between two steps also sets the drag
    // speed: 40 units a step is 40 units a frame.
    void Step(PointerPhase phase, Vector2 position)
    {
        auto& input = Rt().GetInput();
        switch (phase) {
        case PointerPhase::Down:
            input.QueuePointerDown(position);
            break;
        case PointerPhase::Move:
            input.QueuePointerMove(position);
            break;
        case PointerPhase::Up:
            input.QueuePointerUp(position);
            break;
        }
        Frame();
    }

    // Presses at the centre, crosses the drag threshold (the drag begins
    // there, so the content has not moved yet), then moves `distance`
    // further in `steps` frames and holds still; `isReleased` lets go.
    void Pull(float distance, int steps, bool isReleased = true)
    {
        // The threshold is crossed in the direction of the pull. Pull(-150, 5) starts 10 below the
        // centre and then visits -30, -60, -90, -120 and -150 from there. A distance of zero
        // counts as upward.
        const float sign = distance < 0.0f ? -1.0f : 1.0f;
        const Vector2 start = kCentre + Vector2{0, 10.0f * sign};
        Step(PointerPhase::Down, kCentre);
        Step(PointerPhase::Move, start);
        for (int i = 1; i <= steps; ++i) {
            Step(PointerPhase::Move, start + Vector2{0, distance * static_cast<float>(i) / static_cast<float>(steps)});
        }
        // Read while the pointer is still down, before a release can start a spring back or a
        // glide.
        yAtRelease = Y();
        if (isReleased) {
            // Lets go where the last move ended, so the release itself adds no travel.
            Step(PointerPhase::Up, start + Vector2{0, distance});
        }
    }

    void RunSeconds(float seconds)
    {
        // Counts sixty frames to the second: 0.1 seconds is 6 frames. Rounding keeps a product
        // that lands just under a whole number from losing a frame.
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
    }

    CountingScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    float yAtRelease = 0.0f;
    // Both start beyond any real position, so the first sampled frame replaces them. The highest
    // starts from lowest(), since min() of a float is the smallest positive value and would hide
    // negative positions.
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
};

struct EdgeCase {
    const char* name;
    ScrollMovementType type;
    // Positive moves the pointer up and so brings the bottom end nearer; negative pulls at the top
    // end.
    float pull;
    float releasedLow;  // where the content may be when the pointer lets go
    float releasedHigh;
    float settled;     // where it rests two seconds later
    bool staysInside;  // never leaves [0, 800] on any frame
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages, so it has to stay in the namespace of the struct.
void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

// The fixture already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second copy of that base.
class ScrollEdgeTest : public ScrollRectTest, public testing::WithParamInterface<EdgeCase> {};

TEST_P(ScrollEdgeTest, MovementTypeDecidesWhatHappensPastTheEdge)
{
    const EdgeCase& c = GetParam();
    // Inertia is off, so what happens after the release comes from the movement type alone.
    Build(1200.0f, c.type, false);

    Pull(c.pull, 5);
    // Where the low and high bounds are equal this is an exact check within 0.01. For the elastic
    // pull of 1000 the bounds are 801 and 999: past the end at 800, yet short of the pointer.
    EXPECT_GE(yAtRelease, c.releasedLow - 0.01f);
    EXPECT_LE(yAtRelease, c.releasedHigh + 0.01f);
    RunSeconds(2.0f);
    EXPECT_NEAR(Y(), c.settled, 0.5f);
    EXPECT_EQ(scroll->Velocity(), Vector2{});
    if (c.staysInside) {
        EXPECT_GE(lowest, -0.01f);
        EXPECT_LE(highest, 800.01f);
    }
}

// The names become part of the test names, so they must be unique in the suite and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Types, ScrollEdgeTest,
    testing::Values(
        EdgeCase{"UnrestrictedFollowsThePointer", ScrollMovementType::Unrestricted, -150, -150, -150, -150, false},
        EdgeCase{"ElasticStretchesLessThanPulledAndSpringsBackAtTheTop", ScrollMovementType::Elastic, -150, -149, -1, 0,
                 false},
        EdgeCase{"ElasticSpringsBackAtTheBottom", ScrollMovementType::Elastic, 1000, 801, 999, 800, false},
        EdgeCase{"ClampedStopsAtTheTop", ScrollMovementType::Clamped, -150, 0, 0, 0, true},
        EdgeCase{"ClampedStopsAtTheBottom", ScrollMovementType::Clamped, 1000, 800, 800, 800, true},
        EdgeCase{"ClampedInsideMovesWithThePointer", ScrollMovementType::Clamped, 300, 300, 300, 300, true}),
    [](const testing::TestParamInfo<EdgeCase>& test) { return std::string(test.param.name); });

TEST_F(ScrollRectTest, InertiaCarriesOnAfterReleaseAndDecaysByTheRatePerSecond)
{
    // The end at 19600 is far beyond the 200 units pulled, which leaves room for the glide to slow
    // down by itself.
    Build(20000.0f, ScrollMovementType::Clamped, true);
    Pull(200.0f, 5, false);
    // The pointer already stands at 210, the 10 of the threshold plus the 200 pulled, so this step
    // only releases.
    Step(PointerPhase::Up, kCentre + Vector2{0, 210});
    const float releaseY = Y();
    const float releaseSpeed = scroll->Velocity().y;
    // Guards the division and the comparisons below: without a real glide they would say nothing
    // about decay.
    ASSERT_GT(releaseSpeed, 100.0f);

    float previousSpeed = releaseSpeed;
    float previousY = releaseY;
    // Sixty frames make the one second over which the deceleration rate is measured.
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        const float speed = scroll->Velocity().y;
        EXPECT_LT(speed, previousSpeed);
        EXPECT_GT(Y(), previousY);
        previousSpeed = speed;
        previousY = Y();
    }
    // After one second the content keeps the deceleration rate's share.
    EXPECT_NEAR(previousSpeed / releaseSpeed, scroll->DecelerationRate(), 0.01f);

    ASSERT_TRUE(Rt().RunUntil([&] { return scroll->Velocity() == Vector2{}; }, 1200));
    const float restY = Y();
    RunSeconds(0.5f);
    // Exact equality, because a zero velocity has to mean that nothing moves the content any more.
    EXPECT_EQ(Y(), restY);
    EXPECT_GT(restY, releaseY);
}

struct FlingCase {
    const char* name;
    ScrollMovementType type;
};

void PrintTo(const FlingCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScrollFlingTest : public ScrollRectTest, public testing::WithParamInterface<FlingCase> {};

TEST_P(ScrollFlingTest, FlingIntoTheEndStopsInsideTheBounds)
{
    Build(1200.0f, GetParam().type, true);
    // Covers 80 units a frame and lets go at y 400, with 400 units left before the end.
    Pull(400.0f, 5);  // fast enough to carry well past the bottom end
    RunSeconds(3.0f);
    EXPECT_NEAR(Y(), 800.0f, 0.5f);
    EXPECT_EQ(scroll->Velocity(), Vector2{});
    if (GetParam().type == ScrollMovementType::Clamped) {
        // No tolerance here: clamped content may not pass the end on any frame, even by a
        // fraction.
        EXPECT_LE(highest, 800.0f);
    } else {
        EXPECT_GT(highest, 800.5f);  // elastic content overshoots, then comes back
    }
}

// The screen is the canvas's reference size, so a content unit is a pixel.
// Motion ends with at most one frame of less than half a pixel (the last
// step onto the resting place), not a long tail of creeping.
TEST_P(ScrollFlingTest, ContentStopsRatherThanCreepByLessThanHalfAPixelAFrame)
{
    Build(1200.0f, GetParam().type, true);
    Pull(400.0f, 5);
    int movingFrames = 0;
    int creepingTail = 0;
    float previousY = Y();
    for (int frame = 0; frame < 300; ++frame) {
        Frame();
        const float moved = std::fabs(Y() - previousY);
        previousY = Y();
        if (moved > 0.0f) {
            ++movingFrames;
            // A move of half a unit or more resets the tail, and a still frame leaves it alone.
            // Moves of 3, 0.6, 0.4, 0 end with a tail of 1 and pass; 3, 0.4, 0.3, 0 end with 2 and
            // fail.
            creepingTail = moved < 0.5f ? creepingTail + 1 : 0;
        }
    }
    // Without this, content that never moved would pass the tail check.
    EXPECT_GT(movingFrames, 0);
    EXPECT_LE(creepingTail, 1);
    EXPECT_EQ(scroll->Velocity(), Vector2{});
    EXPECT_NEAR(Y(), 800.0f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Types, ScrollFlingTest,
                         testing::Values(FlingCase{"Clamped", ScrollMovementType::Clamped},
                                         FlingCase{"Elastic", ScrollMovementType::Elastic}),
                         [](const testing::TestParamInfo<FlingCase>& test) { return std::string(test.param.name); });

TEST_F(ScrollRectTest, ATouchOnMovingContentStopsIt)
{
    Build(20000.0f, ScrollMovementType::Clamped, true);
    Pull(200.0f, 5);
    RunSeconds(0.1f);
    ASSERT_GT(scroll->Velocity().y, 0.0f);

    Step(PointerPhase::Down, kCentre);
    // The press alone has to stop the glide; the pointer has not moved, so no drag is involved.
    EXPECT_EQ(scroll->Velocity(), Vector2{});
    const float heldY = Y();
    RunSeconds(0.5f);
    EXPECT_EQ(Y(), heldY);
}

TEST_F(ScrollRectTest, DragStartingOnAButtonScrollsAndDoesNotClick)
{
    Build(1200.0f, ScrollMovementType::Clamped, false);
    GameObject& item = Box("Item", content->GetGameObject(), {0, -100}, {300, 100});
    auto& button = item.AddComponent<Button>();
    int clicks = 0;
    button.OnClick.Subscribe([&] { ++clicks; });
    // The offset of -100 now counts from the content's top, which is 200 above the view's centre,
    // so the item's centre lies 100 above it.
    RectOf(item).SetAnchorMin({0.5f, 1.0f});
    RectOf(item).SetAnchorMax({0.5f, 1.0f});
    const Vector2 onItem = kCentre + Vector2{0, 100};  // the item's centre on screen
    Rt().Frame();

    Step(PointerPhase::Down, onItem);
    EXPECT_TRUE(button.IsPressed());
    Step(PointerPhase::Move, onItem + Vector2{0, 20});
    // Crossing the drag threshold takes the press away from the button, so the later release over
    // it is no click.
    EXPECT_FALSE(button.IsPressed());
    Step(PointerPhase::Move, onItem + Vector2{0, 80});
    Step(PointerPhase::Up, onItem + Vector2{0, 80});
    // The drag begins at 20 and ends at 80, which leaves 60 of travel.
    EXPECT_NEAR(Y(), 60.0f, 0.01f);  // moved with the pointer from where the drag began
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(scroll->begins, 1);
    EXPECT_EQ(scroll->drags, 2);
    EXPECT_EQ(scroll->ends, 1);

    // The item moved up with the content; a tap on it now clicks.
    Step(PointerPhase::Down, onItem + Vector2{0, 60});
    Step(PointerPhase::Up, onItem + Vector2{0, 60});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollRectTest, NormalizedPositionMapsTheEndsOfTheContent)
{
    Build(1200.0f, ScrollMovementType::Clamped, false);
    std::vector<float> changes;
    scroll->OnValueChanged.Subscribe([&](Vector2 value) { changes.push_back(value.y); });

    struct Case {
        float normalized;
        float y;
    };
    // The scale runs against y: 1 is the top end and 0 the bottom, so 0.25 gives 0.75 * 800 = 600.
    // The order makes each case a real move, from 0 to 800, back to 0, then to 600.
    for (const Case c : {Case{0.0f, 800.0f}, Case{1.0f, 0.0f}, Case{0.25f, 600.0f}}) {
        scroll->SetVerticalNormalizedPosition(c.normalized);
        EXPECT_NEAR(Y(), c.y, 0.01f) << c.normalized;
        EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.normalized, 1e-4f);
        Frame();
    }
    // One notification for each move; the frame run after each set must not add another.
    EXPECT_EQ(changes.size(), 3u);
}

// The middle of the screen, where the scroll view sits.
constexpr Vector2 kViewCentre{540.0f, 960.0f};

struct WheelCase {
    const char* name;
    ScrollMovementType type;
    Vector2 pointer;
    std::vector<Vector2> notches;  // one frame each
    // One notch is worth 150 units, and scrolling down is negative: two notches down and one up
    // leave 300 - 150 = 150.
    float expectedY;
};

void PrintTo(const WheelCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScrollWheelTest : public ScrollRectTest, public testing::WithParamInterface<WheelCase> {};

TEST_P(ScrollWheelTest, TheWheelOverTheViewScrollsItWithinItsEnds)
{
    const WheelCase& c = GetParam();
    Build(1200.0f, c.type, true);
    // The wheel acts on what lies under the pointer, so the pointer is placed before any notch is
    // queued.
    Step(PointerPhase::Move, c.pointer);
    for (const Vector2 notches : c.notches) {
        Rt().GetInput().QueueScroll(notches);
        Frame();
    }
    RunSeconds(1.0f);
    EXPECT_NEAR(Y(), c.expectedY, 0.01f);
    // Holds for elastic views too: a wheel stops at the end where a drag would stretch past it.
    EXPECT_GE(lowest, -0.01f) << "never past the top end";
    EXPECT_LE(highest, 800.01f) << "never past the bottom end";
    EXPECT_EQ(scroll->drags, 0) << "a wheel is not a drag";
}

// Ten notches down ask for 1500 and stop at 800. The pointer 300 to the side is outside the view,
// whose half width is 200, so nothing moves.
INSTANTIATE_TEST_SUITE_P(
    Wheels, ScrollWheelTest,
    testing::Values(
        WheelCase{"DownShowsWhatLiesBelow", ScrollMovementType::Elastic, kViewCentre, {{0, -1}}, 150},
        WheelCase{"UpComesBack", ScrollMovementType::Elastic, kViewCentre, {{0, -2}, {0, 1}}, 150},
        WheelCase{"TouchpadFractionsAddUp",
                  ScrollMovementType::Clamped,
                  kViewCentre,
                  {{0, -0.25f}, {0, -0.25f}, {0, -0.5f}},
                  150},
        WheelCase{"ElasticStopsAtTheTop", ScrollMovementType::Elastic, kViewCentre, {{0, 3}}, 0},
        WheelCase{"ClampedStopsAtTheBottom", ScrollMovementType::Clamped, kViewCentre, {{0, -10}}, 800},
        WheelCase{"ElasticStopsAtTheBottom", ScrollMovementType::Elastic, kViewCentre, {{0, -4}, {0, -4}}, 800},
        WheelCase{"ASidewaysScrollMovesAVerticalView", ScrollMovementType::Clamped, kViewCentre, {{1, 0}}, 150},
        WheelCase{"TheWheelBesideTheViewDoesNothing",
                  ScrollMovementType::Clamped,
                  kViewCentre + Vector2{300, 0},
                  {{0, -1}},
                  0}),
    [](const testing::TestParamInfo<WheelCase>& test) { return std::string(test.param.name); });

TEST_F(ScrollRectTest, TheIndicatorShowsThePartInViewAndHidesWhenAllFits)
{
    Build(1200.0f, ScrollMovementType::Clamped, false);
    GameObject& bar = Box("Indicator", scroll->GetGameObject(), {}, {6, 0});
    RectTransform& barRect = RectOf(bar);
    // Both anchors sit on the right edge and the bar's own height is 0, so its length comes wholly
    // from the gap between the two y anchors.
    barRect.SetAnchorMin({1, 0});
    barRect.SetAnchorMax({1, 1});
    auto& indicator = bar.AddComponent<ScrollIndicator>();
    indicator.SetTarget(scroll);
    Frame();

    struct Case {
        float normalized;
        float low;
        float high;
    };
    // A third of the content is in view: the bar is a third of the track.
    for (const Case c :
         {Case{1.0f, 2.0f / 3.0f, 1.0f}, Case{0.0f, 0.0f, 1.0f / 3.0f}, Case{0.5f, 1.0f / 3.0f, 2.0f / 3.0f}}) {
        // At 0.5 the content stands at y 400, so the bar spans from 1 - 800/1200 to 1 - 400/1200,
        // one third to two thirds.
        scroll->SetVerticalNormalizedPosition(c.normalized);
        Frame();
        EXPECT_TRUE(indicator.IsShown());
        EXPECT_TRUE(bar.GetComponent<Graphic>()->IsEnabled());
        EXPECT_NEAR(barRect.AnchorMin().y, c.low, 1e-4f) << c.normalized;
        EXPECT_NEAR(barRect.AnchorMax().y, c.high, 1e-4f) << c.normalized;
        EXPECT_EQ(barRect.AnchorMin().x, 1.0f) << "the other axis is left as it is";
    }
    // The wheel moves it too.
    scroll->SetVerticalNormalizedPosition(1.0f);
    Step(PointerPhase::Move, kViewCentre);
    Rt().GetInput().QueueScroll({0, -1});
    Frame();
    // The second frame leaves room for the indicator to follow a scroll handled in the first.
    Frame();
    EXPECT_NEAR(barRect.AnchorMax().y, 1.0f - 150.0f / 1200.0f, 1e-4f);

    // 300 units fit in the view of 400, so there is no travel left to show.
    content->SetSizeDelta({400, 300});
    Frame();
    Frame();
    EXPECT_FALSE(indicator.IsShown());
    EXPECT_FALSE(bar.GetComponent<Graphic>()->IsEnabled()) << "nothing to scroll, nothing shown";
    content->SetSizeDelta({400, 900});
    Frame();
    Frame();
    EXPECT_TRUE(bar.GetComponent<Graphic>()->IsEnabled());
}

}  // namespace
