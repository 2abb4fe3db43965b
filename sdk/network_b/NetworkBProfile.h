// How network B's simulated service behaves: a named, seeded profile of
// latencies and chances ("normal", "no-fill", "offline", "flaky", "slow"), and the
// placements the service knows. Profiles come from a data file of their
// own ("Simulation/NetworkB.json" under the content folder):
//
//   {"placements": {"Interstitial_Android": {"kind": "video", "duration": 5, "skipAfter": 2},
//                   "Banner_Android": {"kind": "banner"}},
//    "profiles": {"normal": {"seed": 7, "loadLatency": 1.0}, ...}}
//
// Every profile field is optional (defaults below); unknown fields, values
// of the wrong type and numbers out of range are errors that name the file,
// the profile and the field.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::network_b {

enum class PlacementKind { Video, Banner };

struct PlacementSettings {
    PlacementKind kind = PlacementKind::Video;
    // Video: seconds of playback before the ad can be closed.
    double duration = 5.0;
    // Video: seconds after which the skip button appears; none when empty.
    std::optional<double> skipAfter;
};

struct NetworkBProfile {
    std::string name = "normal";
    std::uint32_t seed = 1;
    // Nothing reaches the network: initialization and loads fail as offline.
    bool isOffline = false;
    // Seconds between a request and its answer, on the engine's unscaled clock.
    double initLatency = 0.5;
    double loadLatency = 1.0;
    double showLatency = 0.2;
    // Chances, 0 to 1.
    double initFailure = 0.0;
    double noFill = 0.0;
    double loadFailure = 0.0;
    double showFailure = 0.0;
    // A loaded banner loads a fresh ad every so many seconds; 0 never.
    double bannerRefresh = 0.0;
    // A simulated viewer ends every shown ad: skips it with `skipChance` as
    // soon as it can be skipped, else watches it and closes it at the end.
    // Off, the ad waits for a tap on its buttons.
    bool isAutoClose = false;
    double skipChance = 0.0;
    std::map<std::string, PlacementSettings, std::less<>> placements = DefaultPlacements();

    // The placements the app uses: "Banner_Android", "Interstitial_Android"
    // (skippable) and "Rewarded_Android".
    static std::map<std::string, PlacementSettings, std::less<>> DefaultPlacements();
};

struct NetworkBProfileResult {
    std::optional<NetworkBProfile> profile;
    std::string error;
};

// The profile `name` of the file; `label` names the file in messages.
NetworkBProfileResult ReadNetworkBProfile(const std::filesystem::path& file, std::string_view name);
NetworkBProfileResult ParseNetworkBProfile(std::string_view text, std::string_view label, std::string_view name);
// The names of the file's profiles, sorted by name; empty with `error` set on failure.
std::vector<std::string> ListNetworkBProfiles(const std::filesystem::path& file, std::string& error);

// Where the profiles live under a content folder.
inline constexpr std::string_view kNetworkBProfileFile = "Simulation/NetworkB.json";

}  // namespace sdk::network_b
