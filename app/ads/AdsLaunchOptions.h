// What the command line says about ads for this run: a forced test or
// production mode over the settings' own, and the network simulation
// profile of the stand-in SDKs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

    // Whether the stand-in networks can run `profile` from the profiles
    // files under `contentDir`: network A must know it (network B runs
    // "normal" for a profile of network A's alone) and both files must read.
    // Empty when they can (and for no profile); otherwise one line naming
    // the file and the profiles it has.
    static std::string CheckProfile(const std::filesystem::path& contentDir, std::string_view profile);
};

}  // namespace app::ads
