// Network A's app-open unit. While its ad is up the game clock stops;
// closing reports Watched.
#pragma once

#include "app/ads/network_a/FullScreenAdUnit.h"

namespace app::ads::network_a {

class AppOpenAdController final : public FullScreenAdUnit {
public:
    explicit AppOpenAdController(NetworkAController& networkAController);

private:
    const std::string& UnitId() const override;
    void BlockScreen() override;
    void UnblockScreen() override;
};

}  // namespace app::ads::network_a
