// Network A's stand-in on a stepped dispatcher, so that its answers come at
// the frame their latency ends, with a controller over settings made in
// code. The network stops before the runtime goes.
#pragma once

#include "app/ads/NetworkAParameters.h"
#include "app/ads/network_a/NetworkAController.h"
#include "sdk/network_a/AdNetwork.h"
#include "support/EngineFixture.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace apptest {

class NetworkAFixture : public enginetest::EngineFixture {
protected:
    ~NetworkAFixture() override
    {
        controller.reset();
        sdk::network_a::AdNetwork::Stop();
    }

    // Instant answers and no display failures unless a test says otherwise.
    static sdk::network_a::SimulationProfile QuickProfile()
    {
        sdk::network_a::SimulationProfile profile;
        profile.initSeconds = 0.5;
        profile.loadMinSeconds = 0.0;
        profile.loadMaxSeconds = 0.0;
        profile.consentSeconds = 0.0;
        return profile;
    }

    void StartNetwork(const sdk::network_a::SimulationProfile& profile = QuickProfile())
    {
        sdk::network_a::AdNetworkConfig config;
        config.profile = profile;
        config.dispatcher = std::make_unique<sdk::network_a::SteppedDispatcher>();
        config.dataFolder = temporary.Path();
        network = sdk::network_a::AdNetwork::Start(std::move(config));
    }

    static app::ads::NetworkAKeys ProductionKeys()
    {
        return {"neta-pub-1111111111111111/1000000001", "neta-pub-1111111111111111/1000000002",
                "neta-pub-1111111111111111/1000000003", "neta-pub-1111111111111111/1000000004",
                "neta-pub-1111111111111111/1000000005"};
    }

    void MakeController(bool isTest = false, app::ads::NetworkAKeys keys = ProductionKeys())
    {
        parameters.SetKeys(std::move(keys));
        controller = std::make_unique<app::ads::network_a::NetworkAController>(parameters, isTest);
    }

    // Network up, controller made and initialized, first loads answered.
    void StartLoaded(const sdk::network_a::SimulationProfile& profile = QuickProfile())
    {
        StartNetwork(profile);
        MakeController();
        controller->Initialize();
        Rt().RunFor(1.0);
    }

    // How many information lines read exactly `text`.
    std::size_t InfoCount(std::string_view text) const
    {
        const auto lines = log->Messages(engine::LogLevel::Information);
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
    }

    std::size_t Requests(sdk::network_a::AdFormat format) const { return network->RequestedUnits(format).size(); }

    enginetest::TemporaryFolder temporary{"addonshelf-network-a"};
    std::shared_ptr<sdk::network_a::AdNetwork> network;
    app::ads::NetworkAParameters parameters;
    std::unique_ptr<app::ads::network_a::NetworkAController> controller;
};

}  // namespace apptest
