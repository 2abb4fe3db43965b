/*
 * Checks the short message shown over the UI: how long it stays, that a new one replaces the old,
 * and that touches pass through it. The tests move the runtime's time forward by hand and look
 * shortly before and after Notice::kSeconds has passed.
 */
#include "engine/ui/UiEventFixture.h"

#include "engine/ui/Notice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

using engine::Notice;

class NoticeTest : public enginetest::UiEventFixture {};

TEST_F(NoticeTest, ANoticeShowsItsTextAndGoesByItselfAfterItsTime)
{
    EXPECT_EQ(Notice::Showing(), std::nullopt);
    Notice::Show("Link copied");
    Rt().Frame();
    EXPECT_EQ(Notice::Showing(), "Link copied");
    EXPECT_TRUE(log->Contains("notice: Link copied"));
    // Stops 0.1 seconds before the end; the next 0.2 seconds step over it.
    Rt().RunFor(Notice::kSeconds - 0.1);
    EXPECT_EQ(Notice::Showing(), "Link copied");
    Rt().RunFor(0.2);
    EXPECT_EQ(Notice::Showing(), std::nullopt);
}

TEST_F(NoticeTest, ANewNoticeTakesThePlaceOfTheOneShowingAndGetsItsWholeTime)
{
    Notice::Show("Link copied");
    Rt().RunFor(Notice::kSeconds - 0.5);
    Notice::Show("Screenshot saved");
    // The first notice would have ended 0.5 seconds ago, so text still showing proves that the
    // second started its own time.
    Rt().RunFor(1.0);
    EXPECT_EQ(Notice::Showing(), "Screenshot saved");
    const auto& roots = Rt().GetScene().Roots();
    EXPECT_EQ(
        std::count_if(roots.begin(), roots.end(), [](const auto& root) { return root->Name() == Notice::kRootName; }),
        1);
    Rt().RunFor(Notice::kSeconds);
    EXPECT_EQ(Notice::Showing(), std::nullopt);
}

TEST_F(NoticeTest, TouchesGoThroughTheNoticeToThePageBelow)
{
    engine::GameObject& page = Box("Page", *canvas, {0, 0}, {1080, 1920});
    Notice::Show("Screenshot saved");
    Rt().Frame();
    for (const float y : {300.0f, 1620.0f}) {
        const auto hits = engine::EventSystem::RaycastAll({540.0f, y});
        ASSERT_FALSE(hits.empty()) << y;
        EXPECT_EQ(hits.front().gameObject, &page) << y;
    }
}

}  // namespace
