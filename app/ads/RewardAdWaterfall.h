// The rewarded waterfall: network A's unit first, network B's second.
#pragma once

#include "app/ads/FirstLoadedAdWaterfall.h"

namespace app::ads {

class RewardAdWaterfall final : public FirstLoadedAdWaterfall {};

}  // namespace app::ads
