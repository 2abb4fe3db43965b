/*
 * Drives a page stack at 60 frames a second and checks which pages it holds, where they stand and
 * when they are destroyed. The fixture writes small JSON page templates; adding the stack
 * component then starts a one-second wait, after which the start-up page hands over to the first
 * real page. Pushes and pops change the list of types at once while the slide or fade runs on, so
 * tests read the list straight after a call and positions after a set number of frames. Pages
 * whose destruction is checked are held by Ref, which turns false once the object is gone.
 */
#include "support/AppFixture.h"

#include "app/pages/BasePage.h"
#include "app/pages/EscapePages.h"
#include "app/pages/PageAlphaAnimation.h"
#include "app/pages/PageHorizontalAnimation.h"
#include "app/pages/ShowAdPage.h"
#include "app/pages/StackPages.h"
#include "app/pages/StartLoadPage.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

using app::BasePage;
using app::PageType;
using app::StackPages;
using engine::GameObject;
using engine::Ref;

// A page template: full-screen rect, canvas group, the page class, and
// optionally an animation and the back-key handler.
std::string PageTemplate(const std::string& pageType, const std::string& pageClass = "BasePage",
                         const std::string& extra = "")
{
    // Doubled braces come out as single ones, and {0} fills both the object's name and its
    // PageType. The extra text lands right after the page component, so it has to bring its own
    // leading comma or the array is not valid JSON.
    return fmt::format(R"({{"name": "{0}", "components": [
        {{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {{"type": "CanvasGroup"}},
        {{"type": "{1}", "PageType": "{0}"}}{2}
    ]}})",
                       pageType, pageClass, extra);
}

// Starting with a comma lets these fragments be chained, as Politics does with kEscape + kAlpha.
const std::string kEscape = R"(, {"type": "EscapePages"})";
const std::string kAlpha = R"(, {"type": "PageAlphaAnimation"})";

class PageStackTest : public apptest::AppFixture {
protected:
    // The templates must be written before a stack is made, because the stack loads StartLoad as
    // soon as it is added. There is none for Mods, which the missing-template test relies on.
    // Politics alone names an animation; Main shows what the rest get, the horizontal slide.
    PageStackTest()
    {
        Write("Prefabs/UI/Pages/StartLoad.json", PageTemplate("StartLoad", "StartLoadPage"));
        Write("Prefabs/UI/Pages/Main.json", PageTemplate("Main", "BasePage", kEscape));
        Write("Prefabs/UI/Pages/Setting.json", PageTemplate("Setting", "BasePage", kEscape));
        Write("Prefabs/UI/Pages/Politics.json", PageTemplate("Politics", "BasePage", kEscape + kAlpha));
        Write("Prefabs/UI/Pages/ShowAD.json", PageTemplate("ShowAD", "ShowAdPage"));
        Write("Prefabs/UI/Pages/Exit.json", PageTemplate("Exit", "BasePage", kEscape));
    }

    // The parent fills the 1080-wide canvas, and the 7.2 in the position checks follows from that
    // width.
    StackPages& MakeStack()
    {
        GameObject& pages = FullScreen("Pages");
        return pages.AddComponent<StackPages>();
    }

    // Makes the stack and runs until the start-up page has handed over and
    // gone.
    StackPages& StartedStack()
    {
        // 1.5 s covers the one-second wait and the start-up page's hide, so tests begin with Main
        // alone and at rest.
        StackPages& stack = MakeStack();
        Rt().RunFor(1.5);
        return stack;
    }

    // Longer than the slowest animation here, the 1.0 s fade-in, so both slides and fades have
    // ended afterwards.
    void Settle() { Rt().RunFor(1.2); }

    static std::vector<PageType> Types(const StackPages& stack) { return stack.Types(); }
};

TEST_F(PageStackTest, StartUpShowsMainOneSecondAfterTheStackWasCreated)
{
    StackPages& stack = MakeStack();
    EXPECT_EQ(stack.Count(), 0u);
    // The start-up page exists (not on the stack) during the wait.
    EXPECT_NE(stack.GetGameObject().Find("StartLoad"), nullptr);

    // 59 frames are 59/60 s, just short of the one-second wait; the next frame completes it.
    Rt().RunFrames(59);
    EXPECT_EQ(stack.Count(), 0u);
    Rt().Frame();  // t = 1.0 s
    EXPECT_EQ(Types(stack), std::vector<PageType>{PageType::Main});

    Rt().RunFor(0.4);
    EXPECT_EQ(stack.GetGameObject().Find("StartLoad"), nullptr) << "start-up page destroyed after its hide";
    EXPECT_EQ(Types(stack), std::vector<PageType>{PageType::Main});
}

TEST_F(PageStackTest, PageHideDuringTheStartUpWaitLogsAndChangesNothing)
{
    StackPages& stack = MakeStack();
    // The stack is still empty here. The call must report an error instead of touching a missing
    // page, and must not cancel the wait that later brings up Main.
    stack.PageHide();
    EXPECT_EQ(log->Messages(engine::LogLevel::Error), std::vector<std::string>{"Current Page Error"});
    EXPECT_EQ(stack.Count(), 0u);
    Rt().RunFor(1.1);
    EXPECT_EQ(Types(stack), std::vector<PageType>{PageType::Main});
}

TEST_F(PageStackTest, PushMovesTheCoveredPageOutToTheLeftAndDeactivatesItAtTheEnd)
{
    StackPages& stack = StartedStack();
    BasePage* main = stack.GetCurrentPage();
    ASSERT_NE(main, nullptr);
    BasePage* setting = stack.PageShow(PageType::Setting);
    ASSERT_NE(setting, nullptr);
    // Read before any frame has run: PageShow itself puts the new page at its starting point, so
    // it can't flash up in the middle first.
    EXPECT_FLOAT_EQ(setting->GetTransform().Position().x, 7.2f) << "arrives from the right";

    Rt().RunFrames(9);  // half-way through the 0.3 s slide
    // The slide lasts 18 frames, so after 9 Main has gone half of the way from 0 to -7.2 and
    // Setting half of the way from 7.2 to 0.
    EXPECT_NEAR(main->GetTransform().Position().x, -3.6f, 0.01f);
    EXPECT_NEAR(setting->GetTransform().Position().x, 3.6f, 0.01f);
    EXPECT_TRUE(main->GetGameObject().ActiveSelf());

    Rt().RunFrames(9);
    EXPECT_FLOAT_EQ(main->GetTransform().Position().x, -7.2f);
    EXPECT_FLOAT_EQ(setting->GetTransform().Position().x, 0.0f);
    EXPECT_FALSE(main->GetGameObject().ActiveSelf()) << "covered page deactivated at the end of its move-out";
    EXPECT_EQ(Types(stack), (std::vector<PageType>{PageType::Main, PageType::Setting}));
}

TEST_F(PageStackTest, PopSlidesTheTopPageRightAndDestroysItWhileThePageBelowReturnsFromTheLeft)
{
    StackPages& stack = StartedStack();
    BasePage* main = stack.GetCurrentPage();
    // A Ref is needed because the pop destroys this page; a plain pointer could not be tested
    // afterwards. Main is only deactivated while covered, so its plain pointer stays valid.
    Ref<BasePage> setting(stack.PageShow(PageType::Setting));
    Settle();

    stack.PageHide();
    // The popped page leaves the list immediately, although its object lives on until the slide
    // out is over.
    EXPECT_EQ(Types(stack), std::vector<PageType>{PageType::Main});
    EXPECT_TRUE(main->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(main->GetTransform().Position().x, -7.2f) << "comes back from the left";
    Rt().RunFrames(9);
    EXPECT_NEAR(setting->GetTransform().Position().x, 3.6f, 0.01f);
    Rt().RunFrames(9);
    EXPECT_FLOAT_EQ(main->GetTransform().Position().x, 0.0f);
    EXPECT_FALSE(setting) << "destroyed when its hide ended";
}

TEST_F(PageStackTest, TheMainPageIsNeverPoppedEvenWithPagesBeneath)
{
    StackPages& stack = StartedStack();
    stack.PageShow(PageType::Setting);
    // With three pages on the stack the refusal to pop can't come from the count, only from Main
    // being on top.
    stack.PageShow(PageType::Main);
    Settle();
    stack.PageHide();
    Settle();
    EXPECT_EQ(Types(stack), (std::vector<PageType>{PageType::Main, PageType::Setting, PageType::Main}));
}

TEST_F(PageStackTest, TheLastPageIsNeverPopped)
{
    // Replaces the fixture's template before the stack loads it. Opening Setting first leaves a
    // single page that is not Main, so the refusal to pop below comes from the count and not from
    // the type.
    Write("Prefabs/UI/Pages/StartLoad.json",
          R"({"name": "StartLoad", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"},
              {"type": "StartLoadPage", "PageType": "StartLoad", "_openPageType": "Setting"}]})");
    StackPages& stack = StartedStack();
    ASSERT_EQ(Types(stack), std::vector<PageType>{PageType::Setting});
    stack.PageHide();
    Settle();
    EXPECT_EQ(Types(stack), std::vector<PageType>{PageType::Setting});
}

TEST_F(PageStackTest, PushingATypeTwiceMakesTwoPagesAndLookupsFindTheLowerOne)
{
    StackPages& stack = StartedStack();
    BasePage* first = stack.PageShow(PageType::Setting);
    BasePage* second = stack.PageShow(PageType::Setting);
    EXPECT_NE(first, second);
    EXPECT_EQ(stack.GetPage(PageType::Setting), first);
    // Removal picks the same page as the lookup, the lower of the two, so it takes a page out of
    // the middle of the stack and the lookup then finds the upper one.
    stack.RemovePage(PageType::Setting);
    EXPECT_EQ(stack.GetPage(PageType::Setting), second);
    stack.RemovePage(PageType::Politics);  // not on the stack: nothing happens
    EXPECT_EQ(Types(stack), (std::vector<PageType>{PageType::Main, PageType::Setting}));
}

TEST_F(PageStackTest, AMissingTemplateIsLoggedByItsTypeName)
{
    StackPages& stack = StartedStack();
    // Drops whatever start-up logged, so that the exact comparison below sees just this call's
    // error.
    log->Clear();
    EXPECT_EQ(stack.PageShow(PageType::Mods), nullptr);
    EXPECT_EQ(log->Messages(engine::LogLevel::Error), std::vector<std::string>{"Find PageError: Mods"});
    Settle();
    // The page that had begun to leave came back.
    EXPECT_EQ(Types(stack), std::vector<PageType>{PageType::Main});
    EXPECT_TRUE(stack.GetCurrentPage()->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(stack.GetCurrentPage()->GetTransform().Position().x, 0.0f);
}

TEST_F(PageStackTest, TypedShowOfAnotherClassStillPushesAndReturnsNull)
{
    StackPages& stack = StartedStack();
    // The Setting template carries a plain BasePage, so the cast to ShowAdPage yields null after
    // the page was pushed. A null from the typed form therefore doesn't mean that nothing was
    // shown.
    EXPECT_EQ(stack.PageShow<app::ShowAdPage>(PageType::Setting), nullptr);
    EXPECT_EQ(Types(stack), (std::vector<PageType>{PageType::Main, PageType::Setting}));
    EXPECT_NE(stack.GetCurrentPage<BasePage>(), nullptr);
}

TEST_F(PageStackTest, TheAdPageLeavesTheStackOnceAPagePushedOverItHasMovedItOut)
{
    StackPages& stack = StartedStack();
    Ref<BasePage> ad(stack.PageShow(PageType::ShowAD));
    Settle();
    // Nothing pops the ad page: being covered is enough to make it remove itself, but not before
    // its move-out has ended.
    stack.PageShow(PageType::Setting);
    EXPECT_NE(stack.GetPage(PageType::ShowAD), nullptr) << "still there while it moves out";
    Settle();
    EXPECT_EQ(stack.GetPage(PageType::ShowAD), nullptr);
    EXPECT_FALSE(ad);
    EXPECT_EQ(Types(stack), (std::vector<PageType>{PageType::Main, PageType::Setting}));
    stack.PageHide();
    Settle();
    EXPECT_EQ(Types(stack), std::vector<PageType>{PageType::Main});
    // With the ad page gone from between them, closing Setting has to reactivate Main, which was
    // deactivated when the ad page covered it.
    EXPECT_TRUE(stack.GetCurrentPage()->GetGameObject().ActiveInHierarchy());
}

// Closing the page that covers the ad page, at several moments of the ad
// page's move-out: whenever the ad page goes, the page that lay beneath it
// comes back on screen and the back key works on it.
struct AdPageCloseCase {
    // Becomes part of the test's name, for which GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    int adShowFrames;       // frames the ad page had on top before it was covered
    int framesBeforeClose;  // frames between the push over it and the close

    // GoogleTest finds this by argument lookup and prints the case name in failures instead of the
    // raw bytes of the struct.
    friend void PrintTo(const AdPageCloseCase& c, std::ostream* out) { *out << c.name; }
};

class AdPageCloseTest : public PageStackTest, public ::testing::WithParamInterface<AdPageCloseCase> {};

TEST_P(AdPageCloseTest, ClosingThePageOverTheAdPageBringsBackThePageBeneathIt)
{
    const AdPageCloseCase& c = GetParam();
    StackPages& stack = StartedStack();
    Ref<BasePage> setting(stack.PageShow(PageType::Setting));
    Settle();
    Ref<BasePage> ad(stack.PageShow(PageType::ShowAD));
    // 30 frames outlast the 18-frame slide, so the ad page stands still when covered; 5 frames
    // leave it in the middle of its own arrival.
    Rt().RunFrames(c.adShowFrames);
    stack.PageShow(PageType::Exit);
    Rt().RunFrames(c.framesBeforeClose);
    // Closes Exit, the page on top, and not the ad page, which has to go by itself even when its
    // move-out is cut short.
    stack.PageHide();
    Settle();

    EXPECT_FALSE(ad) << "the ad page destroyed itself";
    ASSERT_TRUE(setting);
    EXPECT_EQ(Types(stack), (std::vector<PageType>{PageType::Main, PageType::Setting}));
    EXPECT_TRUE(setting->GetGameObject().ActiveInHierarchy()) << "the page beneath the ad page is on screen";
    EXPECT_FLOAT_EQ(setting->GetTransform().Position().x, 0.0f);
    EXPECT_FALSE(setting->IsMovedOut());

    // Setting reacts to the key through its EscapePages component, so this also shows that the
    // page is live again and not merely visible.
    Rt().GetInput().QueueKeyDown(engine::KeyCode::Escape);
    Settle();
    EXPECT_EQ(Types(stack), std::vector<PageType>{PageType::Main}) << "the back key closes it";
    EXPECT_TRUE(stack.GetCurrentPage()->GetGameObject().ActiveInHierarchy());
}

// Against the 18-frame move-out, 0 closes with no frame in between, 17 is the last frame before
// the end and 30 is well past it.
INSTANTIATE_TEST_SUITE_P(Moments, AdPageCloseTest,
                         ::testing::Values(AdPageCloseCase{"ClosedInTheFrameItWasPushed", 30, 0},
                                           AdPageCloseCase{"ClosedOneFrameIntoTheMoveOut", 30, 1},
                                           AdPageCloseCase{"ClosedHalfWayThroughTheMoveOut", 30, 9},
                                           AdPageCloseCase{"ClosedOneFrameBeforeTheMoveOutEnds", 30, 17},
                                           AdPageCloseCase{"ClosedAfterTheMoveOutEnded", 30, 30},
                                           AdPageCloseCase{"AdPageCoveredDuringItsOwnShow", 5, 9}),
                         [](const ::testing::TestParamInfo<AdPageCloseCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(PageStackTest, APageInputSwitchFollowsItsShowAndHide)
{
    StackPages& stack = StartedStack();
    BasePage* setting = stack.PageShow(PageType::Setting);
    auto* group = setting->GetGameObject().GetComponent<engine::CanvasGroup>();
    EXPECT_TRUE(group->BlocksRaycasts());
    Settle();
    stack.PageHide();
    // Checked without running a frame: touches are cut off at the call, while the page is still on
    // screen sliding out.
    EXPECT_FALSE(group->BlocksRaycasts()) << "a hiding page takes no touches";
}

TEST_F(PageStackTest, SidePointsAreOneParentWidthOver150)
{
    StackPages& stack = StartedStack();
    // Main's template names no animation, so this component was added by the code. Its side points
    // are 1080 / 150 = 7.2 to either side of the middle.
    auto* animation = stack.GetCurrentPage()->GetGameObject().GetComponent<app::PageHorizontalAnimation>();
    ASSERT_NE(animation, nullptr) << "a page without an animation gets the horizontal one";
    EXPECT_FLOAT_EQ(animation->RightPoint(), 7.2f);
    EXPECT_FLOAT_EQ(animation->LeftPoint(), -7.2f);
    EXPECT_FLOAT_EQ(animation->MiddlePoint(), 0.0f);
}

TEST_F(PageStackTest, AlphaPagesFadeInOverOneSecondAndOutOverAFifth)
{
    StackPages& stack = StartedStack();
    Ref<BasePage> politics(stack.PageShow(PageType::Politics));
    auto* group = politics->GetGameObject().GetComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    Rt().RunFor(0.5);
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.01f);
    Rt().RunFor(0.5);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    stack.PageHide();
    Rt().RunFor(0.1);
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.01f);
    // The second 0.1 s completes the 0.2 s fade, and one more frame leaves room for the
    // destruction that follows it.
    Rt().RunFor(0.1 + 1.0 / 60.0);
    EXPECT_FALSE(politics);
}

}  // namespace
