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
    input.QueueKeyDown(KeyCode::Back);
    input.QueuePointerDown({10.0f, 20.0f});
    input.QueuePointerMove({15.0f, 25.0f});
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));  // not before the frame's snapshot
    Rt().Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Backspace));
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_EQ(Input::PointerPosition(), (Vector2{15.0f, 25.0f}));

    input.QueuePointerUp({30.0f, 40.0f});
    Rt().Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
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
    EXPECT_FALSE(Input::GetPointer());
}

}  // namespace
