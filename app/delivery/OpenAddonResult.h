// The outcome of handing a stored mod file to the host game.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace app {

enum class OpenAddonResult : std::int32_t {
    Success = 0,       // the open request was handed on without a failure
    Deleted = 1,       // no file at the path
    NotInstalled = 2,  // nothing on the device opens the file: no host game
    NotSuported = 3,   // the platform cannot do it at all
    Unknown = 4,       // any other failure
};

constexpr auto EnumEntries(OpenAddonResult)
{
    using namespace std::string_view_literals;
    return std::array{
        std::pair{OpenAddonResult::Success, "Success"sv},
        std::pair{OpenAddonResult::Deleted, "Deleted"sv},
        std::pair{OpenAddonResult::NotInstalled, "NotInstalled"sv},
        std::pair{OpenAddonResult::NotSuported, "NotSuported"sv},
        std::pair{OpenAddonResult::Unknown, "Unknown"sv},
    };
}

}  // namespace app
