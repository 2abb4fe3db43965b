// The store rating flow: RateInApp asks the store's in-app review service
// for its rating dialog; RateByLink opens the app's page in the store
// instead and remembers that the user was sent there.
#pragma once

#include <string>

namespace app {

class InAppReview {
public:
    // The key of the stored flag, 1 once the user was sent to the store.
    static constexpr const char* UserRatedUsKey = "UserRatedUs";
    // The setting that names the store's host, and its default.
    static constexpr const char* kStoreHostSetting = "storeHost";
    static constexpr const char* kDefaultStoreHost = "https://store.example.org";

    // Starts an independent review flow and returns at once.
    static void RateInApp();
    // Opens the store link, then stores 1 under UserRatedUsKey. When the
    // link cannot be opened it stores nothing and says so in a notice.
    static void RateByLink();
    // Where the notice's text is.
    static constexpr const char* kNoticeTable = "UI";
    static constexpr const char* kStoreUnavailableEntry = "Rate.StoreUnavailable";

    // The store's details page of the running app: the store host, the
    // path "/store/apps/details" and the query "id=" with the package
    // identifier the platform reports. Built afresh on every call.
    static std::string StoreLink();
    // The link as it was built at the first use of the class.
    static const std::string& AppBundleUrl();
    // Builds the kept link again at its next use (tests).
    static void Forget();
};

}  // namespace app
