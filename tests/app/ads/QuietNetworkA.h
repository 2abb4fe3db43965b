// Network A's stand-in on a stepped dispatcher with nothing to offer: its
// consent step ends at once and every load answers no fill, so that a test of
// the ads controller sees only the units it adds itself (and network B's).
#pragma once

#include "sdk/network_a/AdNetwork.h"
#include "sdk/network_a/SdkDispatcher.h"

#include <filesystem>
#include <memory>

namespace adstest {

inline std::shared_ptr<sdk::network_a::AdNetwork> StartQuietNetworkA(const std::filesystem::path& dataFolder,
                                                                     double consentSeconds = 0.0,
                                                                     double initSeconds = 0.0)
{
    sdk::network_a::SimulationProfile profile;
    profile.initSeconds = initSeconds;
    profile.loadMinSeconds = 0.0;
    profile.loadMaxSeconds = 0.0;
    profile.consentSeconds = consentSeconds;
    profile.fillWeight = 0.0;
    profile.noFillWeight = 1.0;
    sdk::network_a::AdNetworkConfig config;
    config.profile = profile;
    config.dispatcher = std::make_unique<sdk::network_a::SteppedDispatcher>();
    config.dataFolder = dataFolder;
    return sdk::network_a::AdNetwork::Start(std::move(config));
}

}  // namespace adstest
