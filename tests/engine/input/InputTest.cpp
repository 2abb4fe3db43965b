/*
 * Checks that input queued between frames becomes readable when the next frame starts and lasts
 * for that frame alone. The tests queue key and pointer events on the runtime's input, advance
 * with Frame, and read them back through the static Input calls or the ordered list of key
 * presses.
 */
#include "support/EngineFixture.h"

#include "engine/input/Input.h"

namespace {

using engine::Input;
namespace KeyCode = engine::KeyCode;
using engine::Vector2;

class InputTest : public enginetest::EngineFixture {};

TEST_F(InputTest, EventsQueuedBetweenFramesCountForExactlyTheNextFrame)
{
    auto& input = Rt().GetInput();
    // Queued as Back and asked for as Escape: both names answer for the same key, while Backspace
    // is a different one.
    input.QueueKeyDown(KeyCode::Back);
    input.QueuePointerDown({10.0f, 20.0f});
    input.QueuePointerMove({15.0f, 25.0f});
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));  // not before the frame's snapshot
    Rt().Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Backspace));
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
    // The press and the move fall into one frame, and the last position queued wins.
    EXPECT_EQ(Input::PointerPosition(), (Vector2{15.0f, 25.0f}));

    input.QueuePointerUp({30.0f, 40.0f});
    Rt().Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
    // The previous position is the one the last frame ended with.
    EXPECT_EQ(input.PreviousPointerPosition(), (Vector2{15.0f, 25.0f}));
    EXPECT_EQ(Input::PointerPosition(), (Vector2{30.0f, 40.0f}));

    Rt().Frame();
    EXPECT_FALSE(Input::GetPointerUp());
}

TEST_F(InputTest, TapWithinOneFrameIsBothDownAndUp)
{
    Rt().GetInput().QueuePointerDown({1.0f, 1.0f});
    Rt().GetInput().QueuePointerUp({1.0f, 1.0f});
    Rt().Frame();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointerUp());
    // GetPointer tells whether the pointer is still held once the frame's events are applied.
    EXPECT_FALSE(Input::GetPointer());
}

}  // namespace

namespace {

TEST_F(InputTest, KeyPressesKeepTheirOrderAndModifiersForOneFrame)
{
    auto& input = Rt().GetInput();
    input.QueueKeyDown(KeyCode::Tab, engine::KeyModifiers::Shift);
    input.QueueKeyDown(KeyCode::Tab);
    input.QueueKeyDown(KeyCode::Return);
    Rt().Frame();
    const auto& presses = input.KeyPresses();
    ASSERT_EQ(presses.size(), 3u);
    EXPECT_EQ(presses[0].key, KeyCode::Tab);
    EXPECT_EQ(presses[0].modifiers, engine::KeyModifiers::Shift);
    EXPECT_EQ(presses[1].modifiers, engine::KeyModifiers::None);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Tab));
    // Each call takes one press, so the two Tabs satisfy two calls and the third finds nothing,
    // while Return stays available.
    EXPECT_TRUE(input.ConsumeKeyDown(KeyCode::Tab));
    EXPECT_TRUE(input.ConsumeKeyDown(KeyCode::Tab));
    EXPECT_FALSE(input.ConsumeKeyDown(KeyCode::Tab));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    Rt().Frame();
    EXPECT_TRUE(input.KeyPresses().empty());
}

}  // namespace
