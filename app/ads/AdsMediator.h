// The ad networks the settings know of.
#pragma once

#include "engine/core/Enum.h"

#include <cstdint>
#include <string_view>

namespace app::ads {

enum class AdsMediator : std::int32_t {
    Admob = 0,     // network A
    VideoAds = 1,  // network B
    // A third network whose settings exist but which no unit uses.
    Applovin = 2,
};

constexpr auto EnumEntries(AdsMediator)
{
    using namespace std::string_view_literals;
    return std::array{
        std::pair{AdsMediator::Admob, "Admob"sv},
        std::pair{AdsMediator::VideoAds, "VideoAds"sv},
        std::pair{AdsMediator::Applovin, "Applovin"sv},
    };
}

}  // namespace app::ads
