// The outcome of one request to show a full-screen ad.
#pragma once

#include "engine/core/Enum.h"

#include <cstdint>
#include <string_view>

namespace app::ads {

enum class AdsResult : std::int32_t {
    // An ad was shown and its end condition was reached (closed, or the
    // reward earned). Starts the cool-down between ads.
    Watched = 0,
    // Nothing was shown: no unit had an ad, or the request was refused.
    NotReady = 1,
    // An ad was loaded but the network failed to display it.
    Error = 2,
};

constexpr auto EnumEntries(AdsResult)
{
    using namespace std::string_view_literals;
    return std::array{
        std::pair{AdsResult::Watched, "Watched"sv},
        std::pair{AdsResult::NotReady, "NotReady"sv},
        std::pair{AdsResult::Error, "Error"sv},
    };
}

}  // namespace app::ads
