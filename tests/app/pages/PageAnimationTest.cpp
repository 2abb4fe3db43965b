#include "support/AppFixture.h"

#include "app/pages/PageAlphaAnimation.h"
#include "app/pages/PageHorizontalAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::BasePageAnimation;
using engine::GameObject;

// Records the animation's events in order.
struct EventJournal {
    std::vector<std::string> events;
    std::vector<engine::ScopedSubscription> subscriptions;

    void Watch(BasePageAnimation& a)
    {
        auto note = [this](const char* name) { return [this, name] { events.emplace_back(name); }; };
        subscriptions.emplace_back(a.OnShowAnimationStart, note("ShowStart"));
        subscriptions.emplace_back(a.OnShowAnimationEnd, note("ShowEnd"));
        subscriptions.emplace_back(a.OnHideAnimationStart, note("HideStart"));
        subscriptions.emplace_back(a.OnHideAnimationEnd, note("HideEnd"));
        subscriptions.emplace_back(a.OnMoveOutAnimationStart, note("MoveOutStart"));
        subscriptions.emplace_back(a.OnMoveOutAnimationEnd, note("MoveOutEnd"));
        subscriptions.emplace_back(a.OnMoveInAnimationStart, note("MoveInStart"));
        subscriptions.emplace_back(a.OnMoveInAnimationEnd, note("MoveInEnd"));
    }
};

class PageAnimationTest : public apptest::AppFixture {
protected:
    PageAnimationTest() : page(FullScreen("Page", &FullScreen("Pages"))) { page.AddComponent<engine::CanvasGroup>(); }

    template <class T>
    T& Animate()
    {
        T& animation = page.AddComponent<T>();
        journal.Watch(animation);
        return animation;
    }

    float X() const { return page.GetTransform().Position().x; }

    GameObject& page;
    EventJournal journal;
};

TEST_F(PageAnimationTest, FirstShowRaisesNoEndBeforeItsStart)
{
    auto& animation = Animate<app::PageHorizontalAnimation>();
    animation.Show();
    EXPECT_EQ(journal.events, std::vector<std::string>{"ShowStart"});
    EXPECT_TRUE(animation.IsNowPlayingAnyAnimation());
    Rt().RunFor(0.3);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"ShowStart", "ShowEnd"}));
    EXPECT_FALSE(animation.IsNowPlayingAnyAnimation());
}

TEST_F(PageAnimationTest, HideDuringShowEndsTheShowFirstAndStartsFromWhereItStopped)
{
    auto& animation = Animate<app::PageHorizontalAnimation>();
    animation.Show();
    Rt().RunFrames(9);
    const float stoppedAt = X();
    animation.Hide();
    EXPECT_EQ(journal.events, (std::vector<std::string>{"ShowStart", "ShowEnd", "HideStart"}));
    EXPECT_FLOAT_EQ(X(), stoppedAt);
    Rt().RunFor(0.3);
    EXPECT_FLOAT_EQ(X(), 7.2f);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"ShowStart", "ShowEnd", "HideStart", "HideEnd"}));
}

TEST_F(PageAnimationTest, MoveInDuringMoveOutEndsActiveAtTheCentre)
{
    auto& animation = Animate<app::PageHorizontalAnimation>();
    animation.Show();
    Rt().RunFor(0.3);
    journal.events.clear();
    animation.MoveOut();
    Rt().RunFrames(5);
    bool wasInactiveAtMoveOutEnd = false;
    engine::ScopedSubscription probe(animation.OnMoveOutAnimationEnd,
                                     [&] { wasInactiveAtMoveOutEnd = !page.ActiveSelf(); });
    animation.MoveIn();
    EXPECT_TRUE(wasInactiveAtMoveOutEnd) << "the kill deactivates before raising the end";
    EXPECT_EQ(journal.events, (std::vector<std::string>{"MoveOutStart", "MoveOutEnd", "MoveInStart"}));
    EXPECT_TRUE(page.ActiveSelf());
    Rt().RunFor(0.3);
    EXPECT_TRUE(page.ActiveSelf());
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_EQ(journal.events.back(), "MoveInEnd");
}

TEST_F(PageAnimationTest, DestroyingMidSlidePutsThePageAtTheTargetBeforeTheEndEvent)
{
    auto& animation = Animate<app::PageHorizontalAnimation>();
    animation.Show();
    Rt().RunFor(0.3);
    animation.Hide();
    Rt().RunFrames(4);
    float xAtEnd = 0.0f;
    engine::ScopedSubscription probe(animation.OnHideAnimationEnd, [&] { xAtEnd = X(); });
    engine::DestroyImmediate(page);
    EXPECT_FLOAT_EQ(xAtEnd, 7.2f);
}

TEST_F(PageAnimationTest, EveryEventIsRaisedOncePerTransition)
{
    auto& animation = Animate<app::PageAlphaAnimation>();
    animation.Show();
    animation.MoveOut();
    animation.MoveIn();
    animation.Hide();
    Rt().RunFor(1.5);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"ShowStart", "ShowEnd", "MoveOutStart", "MoveOutEnd",
                                                        "MoveInStart", "MoveInEnd", "HideStart", "HideEnd"}));
}

}  // namespace
