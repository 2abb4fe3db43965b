/*
 * Drives buttons with simulated pointer input and checks the clicks they report, the selection
 * state they hold and the tint they write into their graphic. MakeButton connects each button's
 * OnClick to one counter in the fixture, so the count covers every button a test makes with it.
 * Most tests use a fade of zero and can compare the final colour directly after an input; the fade
 * tests pass 0.1 seconds and step frames. Expected colours are the base colour multiplied by an
 * entry of the button's ColorBlock.
 */
#include "UiEventFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

#include <cmath>
#include <ostream>
#include <string>

namespace {

using namespace engine;
using enginetest::UiEventFixture;

// Compares channel by channel with a small tolerance, as tints are products of floats. Alpha is
// included, since a tint may change it too.
void ExpectColorNear(Color actual, Color expected)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-4f);
    EXPECT_NEAR(actual.g, expected.g, 1e-4f);
    EXPECT_NEAR(actual.b, expected.b, 1e-4f);
    EXPECT_NEAR(actual.a, expected.a, 1e-4f);
}

class ButtonTest : public UiEventFixture {
protected:
    // A button at `offset` with a red graphic and instant tints.
    Button& MakeButton(GameObject& parent, Vector2 offset = {}, float fadeDuration = 0.0f)
    {
        GameObject& object = Box("Button", parent, offset, {200, 100});
        object.GetComponent<Graphic>()->SetColor(kRed);
        auto& button = object.AddComponent<Button>();
        ColorBlock colors;
        // Zero makes a tint take its final value at once; a positive value is the length of the
        // fade in seconds.
        colors.fadeDuration = fadeDuration;
        button.SetColors(colors);
        button.OnClick.Subscribe([this] { ++clicks; });
        return button;
    }

    void Tap(Vector2 position)
    {
        Down(position);
        Up(position);
    }

    // The tint is written into the graphic's own colour, so this returns base times tint and not
    // the colour the app set.
    static Color ColorOf(const Button& button) { return button.TargetGraphic()->GetColor(); }

    static constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
    int clicks = 0;
};

// The second listener is removed between two taps, so the counts part at 2 and 1: removing one
// subscription leaves the other in place.
TEST_F(ButtonTest, EveryListenerHearsEachClickOnce)
{
    Button& button = MakeButton(*canvas);
    int other = 0;
    const SubscriptionId id = button.OnClick.Subscribe([&] { ++other; });
    Rt().Frame();

    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 1);
    button.OnClick.Unsubscribe(id);
    Tap(kCentre);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(other, 1);
}

struct InteractableCase {
    const char* name;
    bool isButtonInteractable;
    bool isGroupInteractable;
    bool hasGroupAbove;  // the group sits on a parent, not on the button
    // Clicks expected from one tap; the scripted press that follows must add the same number
    // again.
    int expectedClicks;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const InteractableCase& c, std::ostream* out)
{
    *out << c.name;
}

class ButtonInteractableTest : public ButtonTest, public testing::WithParamInterface<InteractableCase> {};

TEST_P(ButtonInteractableTest, ClicksOnlyWhenItAndItsGroupsAreInteractable)
{
    const InteractableCase& c = GetParam();
    GameObject& panel = Box("Panel", *canvas, {}, {600, 600}, false);
    Button& button = MakeButton(panel);
    button.SetInteractable(c.isButtonInteractable);
    // Puts the group either on the parent or on the button's own object, as both must be able to
    // switch the button off.
    GameObject& groupHolder = c.hasGroupAbove ? panel : button.GetGameObject();
    groupHolder.AddComponent<CanvasGroup>().SetInteractable(c.isGroupInteractable);
    Rt().Frame();

    Tap(kCentre);
    EXPECT_EQ(clicks, c.expectedClicks);
    // Press bypasses the pointer and the raycast, so this checks the button's own test of its
    // switches. With everything on the total goes from 1 to 2; otherwise it stays 0.
    button.Press();
    EXPECT_EQ(clicks, 2 * c.expectedClicks);  // scripted presses obey the same switches
}

// Each case after the first turns off exactly one switch, so a failure points at that switch.
INSTANTIATE_TEST_SUITE_P(Switches, ButtonInteractableTest,
                         testing::Values(InteractableCase{"AllOn", true, true, true, 1},
                                         InteractableCase{"ButtonOff", false, true, true, 0},
                                         InteractableCase{"ParentGroupOff", true, false, true, 0},
                                         InteractableCase{"OwnGroupOff", true, false, false, 0}),
                         [](const testing::TestParamInfo<InteractableCase>& test) {
                             return std::string(test.param.name);
                         });

TEST_F(ButtonTest, NonInteractablePanelStillBlocksTheButtonBelowIt)
{
    MakeButton(*canvas);
    // Created after the button and larger than it, so the panel lies on top and takes the hit at
    // the centre.
    GameObject& panel = Box("Panel", *canvas, {}, {600, 600});
    panel.AddComponent<CanvasGroup>().SetInteractable(false);
    Rt().Frame();

    Tap(kCentre);
    EXPECT_EQ(clicks, 0);
    // Interactable and raycast blocking are separate switches: the panel was already
    // non-interactable for the first tap, and only this change lets the second one reach the
    // button.
    panel.GetComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TintShowsPressedWhileHeldOverTheButton)
{
    Button& button = MakeButton(*canvas);
    const ColorBlock colors = button.Colors();
    Rt().Frame();
    ExpectColorNear(ColorOf(button), kRed);

    Down(kCentre);
    Rt().RunFrames(3);
    EXPECT_EQ(button.CurrentSelectionState(), SelectionState::Pressed);
    ExpectColorNear(ColorOf(button), kRed * colors.pressedColor);

    // The button reaches 50 units above the centre, so 400 is well outside. The state drops to
    // Normal although the pointer is still down, and returning restores Pressed because the press
    // itself was kept.
    MoveTo(kCentre + Vector2{0, 400});  // slid off while held
    EXPECT_EQ(button.CurrentSelectionState(), SelectionState::Normal);
    ExpectColorNear(ColorOf(button), kRed);
    MoveTo(kCentre);
    EXPECT_EQ(button.CurrentSelectionState(), SelectionState::Pressed);

    // The pointer still rests on the button after the release, so the state is Highlighted rather
    // than Normal, and having slid off and back doesn't cost the click.
    Up(kCentre);
    EXPECT_EQ(button.CurrentSelectionState(), SelectionState::Highlighted);
    ExpectColorNear(ColorOf(button), kRed * colors.highlightedColor);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, DisabledTintFollowsACanvasGroupTurnedOffLater)
{
    GameObject& panel = Box("Panel", *canvas, {}, {600, 600}, false);
    auto& group = panel.AddComponent<CanvasGroup>();
    Button& button = MakeButton(panel);
    Rt().Frame();

    group.SetInteractable(false);
    // The group changes without any pointer event, so a frame has to run before the tint is read.
    Rt().Frame();
    ExpectColorNear(ColorOf(button), kRed * button.Colors().disabledColor);
    group.SetInteractable(true);
    Rt().Frame();
    ExpectColorNear(ColorOf(button), kRed);
}

// Idle buttons cost nothing per frame: one joins the per-frame lists while
// its tint fades and leaves when the fade is done.
TEST_F(ButtonTest, OnlyAFadingButtonHasAPerFrameStep)
{
    Button& pressed = MakeButton(*canvas, {}, 0.1f);
    for (int i = 1; i <= 20; ++i) {
        // The first of these sits 150 above the centre with a half height of 50, so none of the
        // twenty lies under the pointer.
        MakeButton(*canvas, {0.0f, 150.0f * static_cast<float>(i)}, 0.1f);
    }
    Rt().RunFrames(2);
    Scene& scene = Rt().GetScene();
    // Adds both lists, so the check holds whichever of the two the fade uses.
    const auto perFrame = [&] {
        return scene.List(DispatchKind::Update).Count() + scene.List(DispatchKind::LateUpdate).Count();
    };
    // A baseline and not an assumed zero, since other components may be in these lists.
    const std::size_t idle = perFrame();

    Down(kCentre);
    EXPECT_EQ(perFrame(), idle + 1);
    // Ten frames outlast the 0.1 second fade, so the tint is final and the button has left the
    // list again. The release starts a second fade that must do the same.
    Rt().RunFrames(10);
    ExpectColorNear(ColorOf(pressed), kRed * pressed.Colors().pressedColor);
    EXPECT_EQ(perFrame(), idle);
    Up(kCentre);
    EXPECT_EQ(perFrame(), idle + 1);
    Rt().RunFrames(10);
    EXPECT_EQ(perFrame(), idle);
}

TEST_F(ButtonTest, TintFadesOverItsDurationOnUnscaledTime)
{
    Button& button = MakeButton(*canvas, {}, 0.1f);
    const Color pressed = kRed * button.Colors().pressedColor;
    // Stops scaled time, so a fade that used it would stay at its starting colour.
    Time::SetTimeScale(0.0f);
    Rt().Frame();

    Down(kCentre);
    // Taken while the fade is under way: red must lie strictly between the full 1.0 and the
    // pressed value, which rules out both an instant tint and one that hasn't started.
    const Color early = ColorOf(button);
    EXPECT_GT(early.r, pressed.r);
    EXPECT_LT(early.r, 1.0f);
    Rt().RunFrames(6);
    ExpectColorNear(ColorOf(button), pressed);
    // The time scale is global and would otherwise stay at zero for later tests; the EXPECT checks
    // above don't return early, so this line is reached even when they fail.
    Time::SetTimeScale(1.0f);
}

TEST_F(ButtonTest, ColourSetByTheAppBecomesTheBaseOfTheTint)
{
    Button& button = MakeButton(*canvas);
    Rt().Frame();
    const Color blue{0.0f, 0.0f, 1.0f, 1.0f};
    // Sets the colour from outside after the button is in use. The button has to take it as the
    // new base: pressing multiplies blue, and leaving returns to blue and not to the earlier red.
    button.TargetGraphic()->SetColor(blue);
    Rt().Frame();

    Down(kCentre);
    ExpectColorNear(ColorOf(button), blue * button.Colors().pressedColor);
    Up(kCentre + Vector2{0, 400});
    ExpectColorNear(ColorOf(button), blue);
}

TEST_F(ButtonTest, DeactivatedWhileHeldComesBackNormal)
{
    Button& button = MakeButton(*canvas);
    Rt().Frame();
    Down(kCentre);
    // The object is inactive when the release comes, so the button can't rely on a pointer-up to
    // clear its pressed state.
    button.GetGameObject().SetActive(false);
    Up(kCentre);
    button.GetGameObject().SetActive(true);
    Rt().Frame();
    EXPECT_EQ(button.CurrentSelectionState(), SelectionState::Normal);
    ExpectColorNear(ColorOf(button), kRed);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
