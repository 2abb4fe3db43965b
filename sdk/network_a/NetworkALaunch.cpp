/*
 * Looks a simulation profile up by name in one JSON file, then either starts the network with it
 * or hands it to the running network. The lookup comes first on both paths, so a wrong name or an
 * unreadable file returns its error text before anything is started or changed. A launch puts the
 * profile, data folder, view and dispatcher into one config and moves it into AdNetwork::Start.
 */
#include "sdk/network_a/NetworkALaunch.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/ResourceCache.h"
#include "engine/platform/Paths.h"
#include "sdk/network_a/OverlayView.h"

#include <fmt/format.h>

namespace sdk::network_a {

std::filesystem::path SimulationProfilesFile()
{
    const engine::ResourceCache* cache = engine::ResourceCache::Current();
    // Without a current cache the path is relative, so it depends on the working directory.
    const std::filesystem::path root = cache != nullptr ? cache->Root() : std::filesystem::path("content/Resources");
    return root / "Simulation" / "AdNetworks.json";
}

LaunchResult LaunchNetworkA(std::string_view profileName)
{
    LaunchResult result;
    const std::string_view name = profileName.empty() ? DefaultProfileName : profileName;
    ProfileLookup lookup = FindSimulationProfile(SimulationProfilesFile(), name);
    if (!lookup.error.empty()) {
        result.error = std::move(lookup.error);
        return result;
    }
    AdNetworkConfig config;
    config.profile = std::move(lookup.profile);
    config.dataFolder = engine::Paths::PersistentDataPath();
    config.view = std::make_unique<OverlayView>();
    // A headless run on the simulated clock keeps the SDK's thread in step
    // with its frames, so that a script sees the same run every time.
    const bool isSimulated = engine::Time::Mode() == engine::ClockMode::Simulated;
    config.dispatcher = std::make_unique<ThreadDispatcher>(isSimulated ? ThreadDispatcher::Pace::Lockstep
                                                                       : ThreadDispatcher::Pace::Free);
    result.network = AdNetwork::Start(std::move(config));
    engine::Log::InfoFormat("network A: simulation profile \"{}\"", name);
    return result;
}

std::string SwitchProfile(std::string_view profileName)
{
    auto network = AdNetwork::Current();
    if (network == nullptr) {
        return "network A is not running";
    }
    // An empty name is looked up as it stands here; only LaunchNetworkA turns it into the default.
    ProfileLookup lookup = FindSimulationProfile(SimulationProfilesFile(), profileName);
    if (!lookup.error.empty()) {
        return lookup.error;
    }
    network->SetProfile(lookup.profile);
    engine::Log::InfoFormat("network A: simulation profile \"{}\"", profileName);
    // An empty string means the switch was made.
    return {};
}

}  // namespace sdk::network_a
