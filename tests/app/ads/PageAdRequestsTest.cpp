/*
 * Checks that hiding a page asks for an interstitial when the page is flagged for it, and that the
 * page closes without waiting for the ad. Page prefabs are written as JSON, the page stack opens
 * and closes them on the simulated clock, and a fake unit in the ads controller's interstitial
 * waterfall counts the requests. The flag in the prefab is what separates the two kinds of page.
 */
#include "app/ads/AdsController.h"
#include "app/pages/StackPages.h"
#include "support/AppFixture.h"
#include "tests/app/ads/FakeAdUnits.h"

#include <fmt/format.h>

#include <string>

namespace {

using adstest::FakeAd;
using adstest::Journal;
using app::PageType;
using app::StackPages;

// The doubled braces are fmt's escape for literal ones. {0} fills both the object's name and its
// PageType, and {1} becomes a bare JSON true or false, so ("Setting", true) gives
// "_showAdAfterHide": true.
std::string PageTemplate(const std::string& pageType, bool isShowingAdAfterHide)
{
    return fmt::format(R"({{"name": "{0}", "components": [
        {{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {{"type": "CanvasGroup"}},
        {{"type": "BasePage", "PageType": "{0}", "_showAdAfterHide": {1}}},
        {{"type": "PageAlphaAnimation"}}
    ]}})",
                       pageType, isShowingAdAfterHide ? "true" : "false");
}

// The page stack with a flagged settings page and an unflagged privacy page,
// and an ads controller (without settings, so without networks) whose
// interstitial waterfall holds one fake unit.
class PageAdRequestsTest : public apptest::AppFixture {
protected:
    PageAdRequestsTest()
    {
        Write("Prefabs/UI/Pages/StartLoad.json",
              R"({"name": "StartLoad", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"},
                 {"type": "StartLoadPage", "PageType": "StartLoad", "_openPageType": "Main"}]})");
        Write("Prefabs/UI/Pages/Main.json", PageTemplate("Main", false));
        Write("Prefabs/UI/Pages/Setting.json", PageTemplate("Setting", true));
        Write("Prefabs/UI/Pages/Politics.json", PageTemplate("Politics", false));
        auto& ads = engine::GameObject::Create("Ads").AddComponent<app::ads::AdsController>();
        ads.InterWaterfall().AddLastToWaterfall(inter);
        stack = &FullScreen("Pages").AddComponent<StackPages>();
        // Time for the start page to hand over to Main, so that OpenAndClose begins with Main as
        // the one page on the stack.
        Rt().RunFor(1.5);
    }

    // Opens the page, closes it, lets the transition end; returns how many
    // interstitials were asked for meanwhile.
    int OpenAndClose(PageType type)
    {
        const int before = inter.showCount;
        // The waterfall passes over units that are not loaded. Setting this on each call makes a
        // count of 0 mean that no request was made, not that no ad was ready.
        inter.isLoaded = true;
        stack->PageShow(type);
        Rt().RunFor(1.0);
        stack->PageHide();
        const int asked = inter.showCount - before;
        EXPECT_EQ(stack->Types().size(), 1u) << "the page closes without waiting for the ad";
        // Reports the end of the ad after the page count was checked, so the next call does not
        // start with an ad still showing.
        inter.Finish(app::ads::AdsResult::NotReady);
        Rt().RunFor(1.0);
        return asked;
    }

    // The fake unit is constructed with the journal, so the journal has to be declared before it.
    Journal journal;
    FakeAd inter{"inter", journal};
    StackPages* stack = nullptr;
};

TEST_F(PageAdRequestsTest, EachHideOfAFlaggedPageAsksForOneInterstitialAndOtherPagesForNone)
{
    EXPECT_EQ(OpenAndClose(PageType::Setting), 1);
    EXPECT_EQ(OpenAndClose(PageType::Politics), 0);
    EXPECT_EQ(OpenAndClose(PageType::Setting), 1);
}

}  // namespace
