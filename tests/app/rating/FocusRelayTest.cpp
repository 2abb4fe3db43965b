/*
 * Checks that focus changes queued on the runtime reach subscribers of a static event through a
 * relay object in the scene. The event belongs to no single test, so handlers must be gone before
 * the locals they capture are.
 */
#include "support/AppFixture.h"

#include "app/rating/EventExecutorOnApplicationFocus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using app::EventExecutorOnApplicationFocus;

class FocusRelayTest : public apptest::AppFixture {
protected:
    FocusRelayTest() { engine::GameObject::Create("FocusRelay").AddComponent<EventExecutorOnApplicationFocus>(); }

    // The change is only queued; subscribers hear of it during the frame.
    void Focus(bool hasFocus)
    {
        Rt().QueueFocusChange(hasFocus);
        Rt().Frame();
    }
};

TEST_F(FocusRelayTest, FocusChangesReachSubscribersInOrder)
{
    std::vector<bool> seen;
    // Unsubscribes at the end of the scope, before the captured vector is destroyed.
    engine::ScopedSubscription subscription(EventExecutorOnApplicationFocus::OnApplicationFocusEvent(),
                                            [&](bool hasFocus) { seen.push_back(hasFocus); });
    Focus(false);
    Focus(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(FocusRelayTest, AHandlerThatUnsubscribesItselfIsCalledOnce)
{
    auto& event = EventExecutorOnApplicationFocus::OnApplicationFocusEvent();
    int calls = 0;
    // Declared ahead of the lambda, which captures it by reference and reads it after Subscribe
    // has filled it in. The handler thus removes itself while the event is being raised.
    engine::SubscriptionId id;
    id = event.Subscribe([&](bool) {
        ++calls;
        event.Unsubscribe(id);
    });
    Focus(false);
    Focus(true);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(event.HasSubscribers());
}

TEST_F(FocusRelayTest, TheRelaySurvivesASceneChange)
{
    Rt().ClearScene();
    Rt().Frame();
    ASSERT_NE(Rt().GetScene().Find("FocusRelay"), nullptr);
    // The missing canvas proves that the scene really was cleared.
    EXPECT_EQ(Rt().GetScene().Find("Canvas"), nullptr);
    bool heard = false;
    engine::ScopedSubscription subscription(EventExecutorOnApplicationFocus::OnApplicationFocusEvent(),
                                            [&](bool) { heard = true; });
    Focus(true);
    EXPECT_TRUE(heard);
}

}  // namespace
