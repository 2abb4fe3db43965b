// Starting network A's stand-in for a run of the program: the simulation
// profile named on the command line (or "normal") from the profiles file
// under the resources folder, the SDK's real threads (in step with the
// frames on the simulated clock), the overlay it draws,
// and the data folder where its consent service keeps the user's choice.
#pragma once

#include "sdk/network_a/AdNetwork.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace sdk::network_a {

inline constexpr std::string_view DefaultProfileName = "normal";

// "<resources>/Simulation/AdNetworks.json" of the current resource cache.
std::filesystem::path SimulationProfilesFile();

struct LaunchResult {
    std::shared_ptr<AdNetwork> network;
    // Names the file and the profile when it failed.
    std::string error;
};

// Main thread. An empty name takes the default profile.
LaunchResult LaunchNetworkA(std::string_view profileName);

// Main thread: the running network follows the profile `profileName` from
// now on.
std::string SwitchProfile(std::string_view profileName);

}  // namespace sdk::network_a
