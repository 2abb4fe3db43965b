// How the stand-in of ad network A behaves in a run: latencies, how load
// requests end, display failures, the pace of the full-screen ads, banner
// refreshes, expiry, and whether the simulated region asks for consent.
// Profiles live in a data file; each has a fixed seed, so a run with the same
// requests gets the same answers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sdk::network_a {

struct SimulationProfile {
    std::string name = "normal";
    std::uint32_t seed = 1;
    double initSeconds = 0.5;
    double loadMinSeconds = 0.3;
    double loadMaxSeconds = 0.8;
    // Relative weights of how a load request ends.
    double fillWeight = 1.0;
    double noFillWeight = 0.0;
    double networkErrorWeight = 0.0;
    double internalErrorWeight = 0.0;
    double invalidRequestWeight = 0.0;
    // Chance that showing a loaded ad fails.
    double showFailureChance = 0.0;
    double closeAfterSeconds = 3.0;
    double rewardAfterSeconds = 5.0;
    double bannerRefreshSeconds = 60.0;
    double expirySeconds = 3600.0;
    double appOpenExpirySeconds = 4.0 * 3600.0;
    bool isConsentRequired = false;
    bool isConsentUpdateFailing = false;
    bool isConsentFormFailing = false;
    double consentSeconds = 0.3;
};

struct ProfileLoad {
    std::vector<SimulationProfile> profiles;
    std::string error;
};

// Reads every profile of the file; the error names the file, the profile
// and the field.
ProfileLoad LoadSimulationProfiles(const std::filesystem::path& file);
ProfileLoad ParseSimulationProfiles(std::string_view text, std::string_view label);

// The profile called `name` of the file, or an error.
struct ProfileLookup {
    SimulationProfile profile;
    std::string error;
};
ProfileLookup FindSimulationProfile(const std::filesystem::path& file, std::string_view name);

}  // namespace sdk::network_a
