// Every page with a back button has the same header: its title centred on
// the page, in a box of one width that keeps clear of the back button, so
// that no title sits beside the button while another sits in the middle.
#include "engine/data/Instantiate.h"
#include "engine/data/ResourceCache.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Header {
    std::string page;
    std::string title;  // the label that titles the page
};

class PageHeaderTest : public apptest::PlatformFixture {};

TEST_F(PageHeaderTest, EveryTitleIsCentredOnThePageInOneBoxClearOfTheBackButton)
{
    const std::vector<Header> headers = {
        {"LoadMod", "Title"},  {"LongManual", "Title"}, {"Mods", "Title"},    {"MyMods", "Title"},
        {"Politics", "Title"}, {"SelectedMod", "Name"}, {"Setting", "Title"}, {"ShortManual", "Title"},
        {"ShowAD", "Title"},   {"Versions", "Title"},
    };
    float width = 0.0f;
    for (const Header& header : headers) {
        SCOPED_TRACE(header.page);
        const engine::GameObject* page = resources->LoadTemplate("Prefabs/UI/Pages/" + header.page);
        ASSERT_NE(page, nullptr);
        engine::GameObject& shown = engine::Instantiate(*page, canvas);
        Rt().Frame();
        const engine::GameObject* title = shown.Find(header.title);
        const engine::GameObject* back = shown.Find("Back");
        ASSERT_NE(title, nullptr);
        ASSERT_NE(back, nullptr);
        const engine::Rect box = title->GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Rect button = back->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_EQ(title->GetComponent<engine::TextLabel>()->GetHorizontalAlignment(),
                  engine::HorizontalAlignment::Center);
        EXPECT_NEAR(box.x + box.width / 2, 540.0f, 0.5f) << "the middle of the 1080-wide page";
        EXPECT_GE(box.XMin(), button.XMax());
        width = width == 0.0f ? box.width : width;
        EXPECT_NEAR(box.width, width, 0.5f) << "every title's box is as wide as the first";
        engine::Destroy(shown);
        Rt().Frame();
    }
}

}  // namespace
