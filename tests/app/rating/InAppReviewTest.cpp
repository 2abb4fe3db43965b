#include "app/rating/InAppReview.h"
#include "app/rating/RateUsButton.h"
#include "app/rating/ShareButton.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Notice.h"
#include "sdk/android/Activity.h"
#include "sdk/android/AndroidSide.h"
#include "sdk/android/Intent.h"
#include "support/PlatformFixture.h"

#include <gtest/gtest.h>

namespace {

using app::InAppReview;
using sdk::android::DialogQueue;
using sdk::review::ReviewErrorCode;
using sdk::review::ReviewService;

// The link expected with the default store host and package name; one test below replaces both.
constexpr const char* kStoreLink = "https://store.example.org/store/apps/details?id=org.addonshelf.app";

class InAppReviewTest : public apptest::PlatformFixture {
protected:
    // Builds a button carrying the component under test and returns the button, so that tests
    // press it as a user would. T has to react to the button on its own object.
    template <class T>
    engine::Button& ButtonWith()
    {
        engine::GameObject& object = FullScreen("Button");
        engine::Button& button = object.AddComponent<engine::Button>();
        object.AddComponent<T>();
        return button;
    }
    // Runs frames until no review flow waits any more, at most 10 s.
    void Settle() { Rt().RunFor(2.0); }
};

TEST_F(InAppReviewTest, ASuccessfulFlowShowsTheRatingDialogAndEndsWhenItCloses)
{
    InAppReview::RateInApp();
    // The request goes out within the call itself, before any frame; the dialog needs frames to
    // appear.
    EXPECT_EQ(ReviewService::RequestCount(), 1);
    ASSERT_TRUE(RunUntilDialogs(1));
    EXPECT_EQ(DialogQueue::Current()->kind, "review");
    EXPECT_TRUE(DialogQueue::Press("Panel/Stars/Star4"));
    Settle();
    EXPECT_EQ(ReviewService::Ratings(), std::vector<int>{4});
    EXPECT_EQ(ReviewService::LaunchCount(), 1);
    // A rating given in the dialog leaves the flag alone. It belongs to the store route, which the
    // rate button takes.
    EXPECT_FALSE(engine::Preferences::HasKey(InAppReview::UserRatedUsKey));
    // Nothing left in the scheduler means the flow ran to its end and isn't still waiting on a
    // closed dialog.
    EXPECT_EQ(Rt().GetScheduler().PendingCount(), 0u);
}

TEST_F(InAppReviewTest, AFailedRequestEndsSilentlyWithoutDialogLinkOrFlag)
{
    // Must be set before the call, because the request is made right there.
    ReviewService::SetRequestFailure(ReviewErrorCode::NetworkError);
    InAppReview::RateInApp();
    Settle();
    EXPECT_EQ(ReviewService::RequestCount(), 1);
    EXPECT_EQ(ReviewService::LaunchCount(), 0);
    EXPECT_EQ(DialogQueue::Count(), 0u);
    EXPECT_TRUE(desktop->OpenedUrls().empty());
    EXPECT_FALSE(engine::Preferences::HasKey(InAppReview::UserRatedUsKey));
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(InAppReviewTest, TwoCallsStartTwoIndependentFlows)
{
    InAppReview::RateInApp();
    InAppReview::RateInApp();
    ASSERT_TRUE(RunUntilDialogs(2));
    EXPECT_EQ(ReviewService::RequestCount(), 2);
    EXPECT_EQ(ReviewService::LaunchCount(), 2);
    // One dismissal per flow: each waits for its own dialog, and a second call doesn't join the
    // first.
    DialogQueue::Dismiss();
    DialogQueue::Dismiss();
    Settle();
    EXPECT_EQ(ReviewService::DialogCount(), 2);
    EXPECT_EQ(Rt().GetScheduler().PendingCount(), 0u);
}

TEST_F(InAppReviewTest, OverItsQuotaTheServiceShowsNothingAndTheFlowStillEnds)
{
    ReviewService::SetQuota(0);
    InAppReview::RateInApp();
    Settle();
    // A launch is counted even when the service shows nothing, so the launch count alone can't
    // tell whether the user saw a dialog.
    EXPECT_EQ(ReviewService::LaunchCount(), 1);
    EXPECT_EQ(DialogQueue::Count(), 0u);
    EXPECT_EQ(Rt().GetScheduler().PendingCount(), 0u);
}

TEST_F(InAppReviewTest, TwoRateTapsOpenTheStoreLinkTwiceAndStoreTheFlagForTheNextStart)
{
    engine::Button& button = ButtonWith<app::RateUsButton>();
    button.Press();
    button.Press();
    // The stored flag doesn't block a second tap; the link opens both times.
    EXPECT_EQ(desktop->OpenedUrls(), (std::vector<std::string>{kStoreLink, kStoreLink}));
    // Reading the preferences back from storage shows that the flag was saved and not just held in
    // memory.
    engine::Preferences::Reload();
    EXPECT_EQ(engine::Preferences::GetInt(InAppReview::UserRatedUsKey), 1);
}

TEST_F(InAppReviewTest, ARateTapThatCannotOpenTheStoreStoresNoFlagAndTellsTheUserInTheirLanguage)
{
    desktop->SetUrlsOpenable(false);
    engine::Button& button = ButtonWith<app::RateUsButton>();
    button.Press();
    // No localization exists yet at this point, so the button has to fall back on its built-in
    // English text.
    EXPECT_EQ(engine::Notice::Showing(), "The store could not be opened.");
    engine::Localization localization({std::filesystem::path(ADDONSHELF_CONTENT_DIR) / "Localization", {}, "en", {}});
    localization.Initialize();
    Rt().Frame();
    ASSERT_TRUE(localization.IsInitialized());
    for (const engine::Locale& locale : localization.AvailableLocales()) {
        localization.SetSelectedLocale(locale);
        button.Press();
        const auto text = localization.FindString(InAppReview::kNoticeTable, InAppReview::kStoreUnavailableEntry);
        ASSERT_TRUE(text.has_value()) << locale.Code();
        EXPECT_EQ(engine::Notice::Showing(), *text) << locale.Code();
        // Fails for a language whose table merely repeats the English sentence, which the
        // comparison above would let through.
        if (locale.Code() != "en") {
            EXPECT_NE(*text, "The store could not be opened.") << locale.Code();
        }
    }
    EXPECT_TRUE(desktop->OpenedUrls().empty());
    EXPECT_TRUE(log->Contains("cannot open the store page"));
    // Checked after a failed press in each language: the flag must depend on the store having
    // opened, or a user who saw nothing would count as having rated.
    engine::Preferences::Reload();
    EXPECT_FALSE(engine::Preferences::HasKey(InAppReview::UserRatedUsKey));
}

TEST_F(InAppReviewTest, TheStoreLinkUsesTheStoreHostSettingAndThePackageTheActivityReports)
{
    // This host ends in a slash, yet the expected link has a single one before "store", so the
    // join must not double it.
    engine::Settings::OverrideString("storeHost", "https://apps.example.net/");
    sdk::android::AndroidSide::CurrentActivity()->SetPackageName("net.example.shelf");
    EXPECT_EQ(InAppReview::StoreLink(), "https://apps.example.net/store/apps/details?id=net.example.shelf");
}

TEST_F(InAppReviewTest, ShareSendsOnlyTheStoreLinkAsPlainTextThroughAChooser)
{
    ButtonWith<app::ShareButton>().Press();
    const auto& started = sdk::android::AndroidSide::CurrentActivity()->StartedIntents();
    ASSERT_EQ(started.size(), 1u);
    // The activity is handed a chooser that wraps the real send intent, so the test unpacks two
    // layers. The title entry must be present but null.
    const auto* chooser = started[0].As<sdk::android::Intent>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->Action(), sdk::android::Intent::kActionChooser);
    EXPECT_TRUE(chooser->Extras().at(sdk::android::Intent::kExtraTitle).IsNull());
    const auto* send = chooser->ObjectExtra(sdk::android::Intent::kExtraIntent).As<sdk::android::Intent>();
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->Action(), sdk::android::Intent::kActionSend);
    EXPECT_EQ(send->Type(), "text/plain");
    EXPECT_EQ(send->StringExtra(sdk::android::Intent::kExtraText), kStoreLink);
    EXPECT_FALSE(send->HasExtra(sdk::android::Intent::kExtraSubject));
    // With the text as the single extra, nothing beyond the link is passed on to the receiving
    // app.
    EXPECT_EQ(send->Extras().size(), 1u);
}

TEST_F(InAppReviewTest, TheShareSheetCopiesTheLinkToTheClipboard)
{
    ButtonWith<app::ShareButton>().Press();
    ASSERT_NE(DialogQueue::Current(), nullptr);
    EXPECT_EQ(DialogQueue::Current()->kind, "share");
    EXPECT_TRUE(DialogQueue::Press("Panel/CopyLink"));
    EXPECT_EQ(desktop->ClipboardText(), kStoreLink);
    // Choosing an entry also closes the sheet.
    EXPECT_EQ(DialogQueue::Count(), 0u);
    EXPECT_EQ(engine::Notice::Showing(), "Link copied");
}

TEST_F(InAppReviewTest, WithoutAMailProgramTheSheetOffersNoMail)
{
    desktop->SetProgramMissing("xdg-email", true);
    ButtonWith<app::ShareButton>().Press();
    EXPECT_FALSE(DialogQueue::Press("Panel/Mail"));
    // A refused press looks the same for a missing entry and a hidden one. Finding the object by
    // its path shows that it exists and is merely inactive.
    engine::GameObject* mail = Rt().GetScene().Find("PlatformDialogs")->Find("ShareSheet/Panel/Mail");
    ASSERT_NE(mail, nullptr);
    EXPECT_FALSE(mail->ActiveSelf());
    EXPECT_TRUE(desktop->Launches().empty());
}

}  // namespace
