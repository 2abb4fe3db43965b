// What the command line says about ads for this run: a forced test or
// production mode over the settings' own, and the network simulation
// profile of the stand-in SDKs.
#pragma once

#include <optional>
#include <string>

namespace app::ads {

struct AdsLaunchOptions {
    // Empty: the settings' IsTestAds holds.
    std::optional<bool> isTestAds;
    // Empty: the stand-ins' default profile.
    std::string profile;

    // Set once by the program before the scene loads; main thread.
    static AdsLaunchOptions& Current();
    // The test mode in effect for `settingsTestAds`.
    bool TestMode(bool settingsTestAds) const { return isTestAds.value_or(settingsTestAds); }
};

}  // namespace app::ads
