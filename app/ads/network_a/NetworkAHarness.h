// Runs network A's units in the program before anything of the app shows
// ads: it starts the stand-in network with the run's simulation profile,
// builds the controller from the advertising settings (test or production
// identifiers as the settings and the command line say), runs the consent
// step and then initializes the network; once the app's own controller
// runs network A, the harness drives that one instead. Script commands drive
// the units and record what each show reported. Its object lives across scenes; when
// it goes, the controller goes and the network stops.
#pragma once

#include "app/ads/AdsResult.h"
#include "app/ads/GeneralAdSettings.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace sdk::network_a {
class AdNetwork;
}

namespace app::ads::network_a {

class NetworkAController;

// The full-screen formats, as scripts name them.
enum class FullScreenFormat { AppOpen, Inter, Reward };

class NetworkAHarness : public engine::Component {
public:
    static NetworkAHarness* Instance() { return _instance.Get(); }
    // Creates the harness and starts everything; the error names what is
    // wrong (a missing profile, unusable settings). Main thread.
    static NetworkAHarness* Launch(std::string& error);

    NetworkAHarness();
    ~NetworkAHarness() override;

    // Shows the unit's ad; what it reports is kept for ResultOf.
    bool Show(FullScreenFormat format, std::string& error);
    // Empty while the last show has not reported (or none was asked).
    std::optional<AdsResult> ResultOf(FullScreenFormat format) const;
    int ResultCount(FullScreenFormat format) const;

protected:
    void OnDestroy() override;

private:
    bool Begin(std::string& error);

    static inline engine::Ref<NetworkAHarness> _instance;

    std::shared_ptr<sdk::network_a::AdNetwork> _network;
    std::shared_ptr<GeneralAdSettings> _settings;
    std::unique_ptr<NetworkAController> _controller;
    std::map<FullScreenFormat, std::optional<AdsResult>> _results;
    std::map<FullScreenFormat, int> _resultCounts;
};

}  // namespace app::ads::network_a
