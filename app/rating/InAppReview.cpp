/*
 * Two separate paths lead to a rating. RateInApp starts a detached coroutine that polls the review
 * service once per frame; RateByLink opens the store link and sets the stored flag only after that
 * succeeded. The link joins the host setting, a fixed path and the package name read through the
 * Java bridge.
 */
#include "app/rating/InAppReview.h"

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Desktop.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Notice.h"
#include "sdk/review/ReviewManager.h"

#include <optional>

namespace app {
namespace {

constexpr const char* kDetailsPath = "/store/apps/details?id=";

std::optional<std::string>& KeptUrl()
{
    // An empty optional means the link has not been built yet or was forgotten.
    static std::optional<std::string> url;
    return url;
}

std::string PackageIdentifier()
{
    const engine::JavaClass player(engine::JavaBridge::kPlayerClass);
    const engine::JavaObject activity = player.GetStatic(engine::JavaBridge::kCurrentActivityField).AsObject();
    return activity.Call("getPackageName").AsString();
}

std::string StoreHost()
{
    std::string host =
        engine::Settings::String(InAppReview::kStoreHostSetting).value_or(InAppReview::kDefaultStoreHost);
    while (!host.empty() && host.back() == '/') {
        host.pop_back();
    }
    return host;
}

engine::Task<> ReviewFlow()
{
    // Lives in the coroutine's frame, so it lasts across the waits below until the flow ends.
    sdk::review::ReviewManager manager;
    const auto request = manager.RequestReviewFlow();
    while (!request->IsDone()) {
        co_await engine::NextFrame();
    }
    // A failed request ends the flow with no dialog and no notice.
    if (!request->IsSuccessful()) {
        co_return;
    }
    const auto launch = manager.LaunchReviewFlow(request->GetResult());
    while (!launch->IsDone()) {
        co_await engine::NextFrame();
    }
}

}  // namespace

void InAppReview::RateInApp()
{
    ReviewFlow().Forget();
}

void InAppReview::RateByLink()
{
    std::string error;
    if (!engine::Desktop::OpenUrl(AppBundleUrl(), error)) {
        // The user did not get to the store: nothing says they rated, and
        // the tap must not go unanswered.
        engine::Log::ErrorFormat("cannot open the store page: {}", error);
        engine::Notice::Show(
            engine::Localization::CurrentText(kNoticeTable, kStoreUnavailableEntry, "The store could not be opened."));
        return;
    }
    engine::Preferences::SetInt(UserRatedUsKey, 1);
}

std::string InAppReview::StoreLink()
{
    return StoreHost() + kDetailsPath + PackageIdentifier();
}

const std::string& InAppReview::AppBundleUrl()
{
    auto& url = KeptUrl();
    if (!url) {
        // If building the link throws, the optional stays empty and the next call tries again.
        url = StoreLink();
    }
    return *url;
}

void InAppReview::Forget()
{
    // This destroys the kept string, so a reference obtained earlier from AppBundleUrl must not be
    // used afterwards.
    KeptUrl().reset();
}

}  // namespace app
