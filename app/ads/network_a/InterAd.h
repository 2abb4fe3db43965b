// Network A's interstitial unit. While its ad is up the game clock stops and
// BlockingImage takes every pointer press; closing reports Watched.
#pragma once

#include "app/ads/network_a/FullScreenAdUnit.h"
#include "engine/core/Object.h"

namespace engine {
class CanvasGroup;
}

namespace app::ads::network_a {

class InterAd final : public FullScreenAdUnit {
public:
    explicit InterAd(NetworkAController& networkAController);

    // A full-screen group of the scene; set before the first load.
    engine::Ref<engine::CanvasGroup> BlockingImage;

private:
    const std::string& UnitId() const override;
    void BlockScreen() override;
    void UnblockScreen() override;
};

}  // namespace app::ads::network_a
