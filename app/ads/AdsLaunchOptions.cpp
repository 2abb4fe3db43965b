/*
 * Keeps the run's single set of ad launch options and checks a requested simulation profile, first
 * against network A's file and then by reading network B's.
 */
#include "app/ads/AdsLaunchOptions.h"

#include "sdk/network_a/SimulationProfile.h"
#include "sdk/network_b/NetworkBProfile.h"

#include <fmt/format.h>

namespace app::ads {

AdsLaunchOptions& AdsLaunchOptions::Current()
{
    static AdsLaunchOptions options;
    return options;
}

std::string AdsLaunchOptions::CheckProfile(const std::filesystem::path& contentDir, std::string_view profile)
{
    if (profile.empty()) {
        return {};
    }
    const sdk::network_a::ProfileLookup lookup =
        sdk::network_a::FindSimulationProfile(contentDir / "Resources" / "Simulation" / "AdNetworks.json", profile);
    if (!lookup.error.empty()) {
        return fmt::format("--ads {}: {}", profile, lookup.error);
    }
    std::string error;
    // The returned list is dropped and only `error` counts, because a profile network B lacks is
    // still accepted.
    sdk::network_b::ListNetworkBProfiles(contentDir / sdk::network_b::kNetworkBProfileFile, error);
    if (!error.empty()) {
        return fmt::format("--ads {}: {}", profile, error);
    }
    return {};
}

}  // namespace app::ads
