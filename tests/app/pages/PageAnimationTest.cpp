/*
 * Checks the events, position and alpha of page animations through Show, MoveOut, MoveIn and Hide.
 * The fixture makes one page with a CanvasGroup, a test adds the animation it needs, and a journal
 * subscribed to its eight events records their order. The tests start a transition, run frames,
 * and often start the next one early, which must end the running one first. A second fixture
 * repeats the horizontal animation with reduced motion, where alpha changes and the position stays
 * put.
 */
#include "support/AppFixture.h"

#include "app/pages/PageAlphaAnimation.h"
#include "app/pages/PageHorizontalAnimation.h"
#include "app/settings/UserSettings.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using app::BasePageAnimation;
using engine::GameObject;

// Records the animation's events in order.
struct EventJournal {
    std::vector<std::string> events;
    // Declared after the event list, so it is destroyed first, before the list its handlers write
    // to.
    std::vector<engine::ScopedSubscription> subscriptions;

    void Watch(BasePageAnimation& a)
    {
        // Builds a handler for each event name. The handlers keep the address of this journal, so
        // it must not be copied or moved once it watches an animation.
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
        // The journal is attached before the test can start a transition, so even the first event
        // is caught.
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
    // Stops the show partway, so the position is neither the start nor the centre, and a jump made
    // by Hide would be seen in the check below.
    Rt().RunFrames(9);
    const float stoppedAt = X();
    animation.Hide();
    EXPECT_EQ(journal.events, (std::vector<std::string>{"ShowStart", "ShowEnd", "HideStart"}));
    EXPECT_FLOAT_EQ(X(), stoppedAt);
    Rt().RunFor(0.3);
    // Hide ends 7.2 units to the right of the centre, whereas MoveOut leaves by the left, at -7.2.
    EXPECT_FLOAT_EQ(X(), 7.2f);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"ShowStart", "ShowEnd", "HideStart", "HideEnd"}));
}

TEST_F(PageAnimationTest, MoveInDuringMoveOutEndsActiveAtTheCentre)
{
    auto& animation = Animate<app::PageHorizontalAnimation>();
    animation.Show();
    Rt().RunFor(0.3);
    // Drops the events of the show, so that the lists below begin with the move out.
    journal.events.clear();
    animation.MoveOut();
    Rt().RunFrames(5);
    bool wasInactiveAtMoveOutEnd = false;
    // The page is active again by the time MoveIn returns, so its inactive moment can only be seen
    // from inside the end event.
    engine::ScopedSubscription probe(animation.OnMoveOutAnimationEnd,
                                     [&] { wasInactiveAtMoveOutEnd = !page.ActiveSelf(); });
    animation.MoveIn();
    EXPECT_TRUE(wasInactiveAtMoveOutEnd) << "the kill deactivates before raising the end";
    EXPECT_EQ(journal.events, (std::vector<std::string>{"MoveOutStart", "MoveOutEnd", "MoveInStart"}));
    EXPECT_TRUE(page.ActiveSelf());
    Rt().RunFor(0.3);
    // Asked again after the slide, because a late end of the killed move out would switch the page
    // off.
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
    // Starts at 0, which is not the target, so the test also fails if the end event never comes.
    // The position is read in the handler because the page is gone after DestroyImmediate.
    float xAtEnd = 0.0f;
    engine::ScopedSubscription probe(animation.OnHideAnimationEnd, [&] { xAtEnd = X(); });
    engine::DestroyImmediate(page);
    EXPECT_FLOAT_EQ(xAtEnd, 7.2f);
}

TEST_F(PageAnimationTest, EveryEventIsRaisedOncePerTransition)
{
    // The four calls follow one another without a frame between them, so each has to end the one
    // before it; only Hide ends by running its time. That gives four starts and four ends, eight
    // events.
    auto& animation = Animate<app::PageAlphaAnimation>();
    animation.Show();
    animation.MoveOut();
    animation.MoveIn();
    animation.Hide();
    Rt().RunFor(1.5);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"ShowStart", "ShowEnd", "MoveOutStart", "MoveOutEnd",
                                                        "MoveInStart", "MoveInEnd", "HideStart", "HideEnd"}));
}

// With reduced motion the slide never runs: each transition is a fade of
// the page's group that takes the fade time, the page stays in the middle.
class ReducedMotionAnimationTest : public PageAnimationTest {
protected:
    // The override sits in settings shared by the whole process, so the destructor reloads them to
    // keep reduced motion out of later tests.
    ReducedMotionAnimationTest() { app::settings::UserSettings::Current().SetRunOverrides(std::nullopt, true); }
    ~ReducedMotionAnimationTest() override { app::settings::UserSettings::Current().Reload(); }

    float Alpha() const { return page.GetComponent<engine::CanvasGroup>()->Alpha(); }

    // Runs until the transition ends, noting each frame's place and alpha.
    void RunTransition(app::PageHorizontalAnimation& animation)
    {
        xs.clear();
        alphas.clear();
        elapsed = 0.0;
        const double start = engine::Time::RealtimeSinceStartup();
        // The limit of 2 seconds turns a transition that never ends into a failed time check
        // instead of a hang. The transition must be started before the call, or no frame is
        // recorded.
        while (animation.IsNowPlayingAnyAnimation() && elapsed < 2.0) {
            Rt().Frame();
            xs.push_back(X());
            alphas.push_back(Alpha());
            elapsed = engine::Time::RealtimeSinceStartup() - start;
        }
    }

    std::vector<float> xs;
    std::vector<float> alphas;
    double elapsed = 0.0;
};

TEST_F(ReducedMotionAnimationTest, EveryTransitionIsAFadeOfItsSetTimeInPlace)
{
    auto& animation = Animate<app::PageHorizontalAnimation>();
    struct Step {
        const char* name;
        void (app::PageHorizontalAnimation::*start)();
        float fromAlpha;
        float toAlpha;
    };
    // The order matters: each step begins at the alpha the step before it ended on, for example
    // MoveOut at the 1 that Show reached.
    const std::vector<Step> steps{{"Show", &app::PageHorizontalAnimation::Show, 0.0f, 1.0f},
                                  {"MoveOut", &app::PageHorizontalAnimation::MoveOut, 1.0f, 0.0f},
                                  {"MoveIn", &app::PageHorizontalAnimation::MoveIn, 0.0f, 1.0f},
                                  {"Hide", &app::PageHorizontalAnimation::Hide, 1.0f, 0.0f}};
    for (const Step& step : steps) {
        (animation.*step.start)();
        // Read before any frame runs, so the call itself must set the starting alpha.
        EXPECT_FLOAT_EQ(Alpha(), step.fromAlpha) << step.name;
        RunTransition(animation);
        for (const float x : xs) {
            EXPECT_FLOAT_EQ(x, 0.0f) << step.name << ": the page never slides";
        }
        // Time passes in whole frames, so the end may be noticed late; the tolerance is one and a
        // half frames at 60 a second, 0.025 seconds.
        EXPECT_NEAR(elapsed, animation.FadeDuration(), 1.5 / 60.0) << step.name;
        // With three samples or more, index 1 is neither the first nor the last, so it must lie
        // strictly between 0 and 1. A cut would already be at one of them.
        ASSERT_GE(alphas.size(), 3u) << step.name;
        EXPECT_GT(alphas[1], std::min(step.fromAlpha, step.toAlpha)) << step.name << ": a fade, not a cut";
        EXPECT_LT(alphas[1], std::max(step.fromAlpha, step.toAlpha)) << step.name << ": a fade, not a cut";
        EXPECT_FLOAT_EQ(alphas.back(), step.toAlpha) << step.name;
    }
    EXPECT_EQ(journal.events, (std::vector<std::string>{"ShowStart", "ShowEnd", "MoveOutStart", "MoveOutEnd",
                                                        "MoveInStart", "MoveInEnd", "HideStart", "HideEnd"}));
}

TEST_F(ReducedMotionAnimationTest, TurnedOffAgainThePageSlidesAndShowsWhole)
{
    auto& animation = Animate<app::PageHorizontalAnimation>();
    animation.Show();
    // Cuts the show short and fades the page out, leaving alpha at 0 for the slide that follows.
    animation.MoveOut();
    Rt().RunFor(0.3);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    app::settings::UserSettings::Current().SetRunOverrides(std::nullopt, false);
    animation.MoveIn();
    // The slide has to restore the alpha at its start, or the page would come in invisible after
    // the earlier fade.
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(X(), -7.2f) << "back to the slide from the left";
    Rt().RunFor(0.3);
    EXPECT_FLOAT_EQ(X(), 0.0f);
}

}  // namespace
