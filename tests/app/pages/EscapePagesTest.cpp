/*
 * Checks when the Escape key may close a page of a StackPages stack. The fixture writes small JSON
 * prefabs, builds the stack and lets it settle with Main at the bottom. Each test then pushes or
 * hides pages, sends Escape either in the middle of a transition or after it, and compares the
 * list of page types, which runs from the bottom of the stack to the top.
 */
#include "support/AppFixture.h"

#include "app/pages/EscapePages.h"
#include "app/pages/StackPages.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using app::PageType;
using app::StackPages;

class EscapePagesTest : public apptest::AppFixture {
protected:
    EscapePagesTest()
    {
        const char* page = R"({"name": "%s", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "CanvasGroup"}, {"type": "BasePage", "PageType": "%s"}, {"type": "EscapePages"}]})";
        for (const char* type : {"Main", "Setting", "Politics"}) {
            // The type fills both the name and the PageType. snprintf cuts the text at 512 bytes,
            // so a template that outgrows the buffer would be written as broken JSON.
            char text[512];
            std::snprintf(text, sizeof text, page, type, type);
            Write(std::string("Prefabs/UI/Pages/") + type + ".json", text);
        }
        Write("Prefabs/UI/Pages/StartLoad.json", R"({"name": "StartLoad", "components": [
            {"type": "RectTransform"}, {"type": "CanvasGroup"}, {"type": "StartLoadPage", "PageType": "StartLoad"}]})");
        stack = &FullScreen("Pages").AddComponent<StackPages>();
        Rt().RunFor(1.5);
    }

    void Back()
    {
        // The key is only queued here; the frame that follows delivers it, so a test must count
        // that frame as elapsed time.
        Rt().GetInput().QueueKeyDown(engine::KeyCode::Escape);
        Rt().Frame();
    }

    StackPages* stack = nullptr;
};

TEST_F(EscapePagesTest, BackDuringTheShowDoesNothingAndClosesTheSettledPage)
{
    stack->PageShow(PageType::Setting);
    // Three frames leave the show still running, so this Escape must be ignored, while the one
    // sent 0.3 seconds later closes the page.
    Rt().RunFrames(3);
    Back();
    EXPECT_EQ(stack->Types(), (std::vector<PageType>{PageType::Main, PageType::Setting}));
    Rt().RunFor(0.3);
    Back();
    EXPECT_EQ(stack->Types(), std::vector<PageType>{PageType::Main});
}

TEST_F(EscapePagesTest, BackOnTheMainPageIsRefusedByTheStack)
{
    Back();
    // Gives a wrongly started hide time to finish, so that it would show in both checks.
    Rt().RunFor(0.5);
    EXPECT_EQ(stack->Types(), std::vector<PageType>{PageType::Main});
    EXPECT_TRUE(stack->GetCurrentPage()->GetGameObject().ActiveInHierarchy());
}

TEST_F(EscapePagesTest, OnlyTheTopPageAnswersAndAReturningPageAnswersAfterItsMoveIn)
{
    stack->PageShow(PageType::Setting);
    Rt().RunFor(0.4);
    stack->PageShow(PageType::Politics);
    Rt().RunFor(0.4);
    Back();  // closes Politics only
    EXPECT_EQ(stack->Types(), (std::vector<PageType>{PageType::Main, PageType::Setting}));
    Back();  // Setting is still moving in
    EXPECT_EQ(stack->Types(), (std::vector<PageType>{PageType::Main, PageType::Setting}));
    Rt().RunFor(0.4);
    Back();
    EXPECT_EQ(stack->Types(), std::vector<PageType>{PageType::Main});
}

TEST_F(EscapePagesTest, BackWhileAHideRunsDoesNothingMore)
{
    stack->PageShow(PageType::Setting);
    Rt().RunFor(0.4);
    stack->PageShow(PageType::Politics);
    Rt().RunFor(0.4);
    // This alone takes Politics off the list. If the Escape were obeyed as well, Setting would go
    // too and only Main would remain.
    stack->PageHide();
    Rt().Frame();
    Back();
    EXPECT_EQ(stack->Types(), (std::vector<PageType>{PageType::Main, PageType::Setting}));
}

}  // namespace
