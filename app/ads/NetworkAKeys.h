// Network A's ad-unit identifiers, one per format. An empty identifier
// switches that format's unit off.
#pragma once

#include "engine/core/FieldVisitor.h"

#include <string>

namespace app::ads {

struct NetworkAKeys {
    std::string AppOpenAdId;
    std::string BannerAdId;
    std::string InterstitialAdId;
    std::string RewardedAdId;
    std::string NativeAdId;

    // The network's published test identifiers, built once on first use and
    // never written afterwards.
    static const NetworkAKeys& TestKeys();

    void Fields(engine::FieldVisitor& visitor);

    bool operator==(const NetworkAKeys&) const = default;
};

}  // namespace app::ads
