/*
 * Checks page buttons by tapping the screen, from pointer input through the event system to the
 * page stack. Main opens Setting, Setting opens Politics and Politics closes itself, while Exit
 * asks for a page that has no prefab. The fixture writes these prefabs, then creates the event
 * system and the stack and waits for Main to settle. Buttons at rest share the same place, so one
 * tap position serves every page.
 */
#include "support/AppFixture.h"

#include "app/pages/ClosePageButton.h"
#include "app/pages/StackPages.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <vector>

namespace {

using app::PageType;
using app::StackPages;

// A page with a background and one button, 200 x 200 at the canvas centre.
std::string PageWithButton(const std::string& type, const std::string& button)
{
    // Doubled braces come out as single ones. {0} is the page type, used for both name and
    // PageType, and {1} is the JSON of one more component for the button; its own braces need no
    // doubling, since fmt does not parse arguments.
    return fmt::format(R"({{"name": "{0}", "components": [
        {{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {{"type": "CanvasGroup"}}, {{"type": "Image", "raycastTarget": false}},
        {{"type": "BasePage", "PageType": "{0}"}}, {{"type": "EscapePages"}}],
      "children": [{{"name": "Button", "components": [
        {{"type": "RectTransform", "sizeDelta": [200, 200]}}, {{"type": "Image"}}, {{"type": "Button"}}, {1}]}}]}})",
                       type, button);
}

class PageButtonsTest : public apptest::AppFixture {
protected:
    PageButtonsTest()
    {
        Write("Prefabs/UI/Pages/StartLoad.json", R"({"name": "StartLoad", "components": [
            {"type": "RectTransform"}, {"type": "CanvasGroup"}, {"type": "StartLoadPage", "PageType": "StartLoad"}]})");
        Write("Prefabs/UI/Pages/Main.json",
              PageWithButton("Main", R"({"type": "OpenPageButton", "_pageType": "Setting"})"));
        Write("Prefabs/UI/Pages/Setting.json",
              PageWithButton("Setting", R"({"type": "OpenPageButton", "_pageType": "Politics"})"));
        Write("Prefabs/UI/Pages/Politics.json", PageWithButton("Politics", R"({"type": "ClosePageButton"})"));
        Write("Prefabs/UI/Pages/Exit.json",
              PageWithButton("Exit", R"({"type": "OpenPageButton", "_pageType": "LongManual"})"));
        engine::GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
        stack = &FullScreen("Pages").AddComponent<StackPages>();
        Rt().RunFor(1.5);
    }

    void TapAt(engine::Vector2 at)
    {
        // Press and release are given a frame each, so one tap takes two frames.
        Rt().GetInput().QueuePointerDown(at);
        Rt().Frame();
        Rt().GetInput().QueuePointerUp(at);
        Rt().Frame();
    }
    void TapCentre() { TapAt({540, 960}); }

    StackPages* stack = nullptr;
};

TEST_F(PageButtonsTest, OpenAndCloseButtonsPushAndPop)
{
    TapCentre();
    Rt().RunFor(0.4);
    EXPECT_EQ(stack->Types(), (std::vector<PageType>{PageType::Main, PageType::Setting}));
    TapCentre();
    Rt().RunFor(0.4);
    EXPECT_EQ(stack->Types(), (std::vector<PageType>{PageType::Main, PageType::Setting, PageType::Politics}));
    TapCentre();
    Rt().RunFor(0.4);
    EXPECT_EQ(stack->Types(), (std::vector<PageType>{PageType::Main, PageType::Setting}));
}

TEST_F(PageButtonsTest, ASecondTapOnAHidingPageDoesNotReachItsButton)
{
    stack->PageShow(PageType::Setting);
    Rt().RunFor(0.4);
    stack->PageShow(PageType::Politics);
    Rt().RunFor(0.4);
    // Taken before the tap, because afterwards the current page is Setting and the search would
    // find its button instead.
    auto* button =
        dynamic_cast<engine::RectTransform*>(&stack->GetCurrentPage()->GetGameObject().Find("Button")->GetTransform());
    // Starts the hide of Politics. The second tap must not close another page, which would leave
    // only Main.
    TapCentre();
    // Where the sliding button is now: a finger that follows it.
    TapAt(button->ScreenRect().Center());
    Rt().RunFor(0.4);
    EXPECT_EQ(stack->Types(), (std::vector<PageType>{PageType::Main, PageType::Setting}));
}

TEST_F(PageButtonsTest, AnOpenButtonForATypeWithoutTemplateLogsItsName)
{
    stack->PageShow(PageType::Exit);
    Rt().RunFor(0.4);
    // Clears earlier messages, so the one found below must come from this tap.
    log->Clear();
    TapCentre();
    EXPECT_TRUE(log->Contains("Find PageError: LongManual"));
}

TEST_F(PageButtonsTest, ADestroyedPageButtonLeavesNoListenerOnTheButton)
{
    stack->PageShow(PageType::Setting);
    Rt().RunFor(0.4);
    stack->PageShow(PageType::Politics);
    Rt().RunFor(0.4);
    auto* button = stack->GetCurrentPage()->GetGameObject().Find("Button")->GetComponent<engine::Button>();
    auto* close = button->GetGameObject().GetComponent<app::ClosePageButton>();
    EXPECT_EQ(button->OnClick.SubscriberCount(), 1u);
    engine::Destroy(*close);
    // Destroy takes effect with the frame, so the subscriber count is read after it.
    Rt().Frame();
    EXPECT_EQ(button->OnClick.SubscriberCount(), 0u);
    TapCentre();
    Rt().RunFor(0.4);
    // Main, Setting and Politics are all still there: the button has lost its listener and the tap
    // closes nothing.
    EXPECT_EQ(stack->Types().size(), 3u);
}

}  // namespace
