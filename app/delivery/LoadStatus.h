// The outcome of loading one mod file into the save folder. Every part of
// the delivery reports in these terms: request outcomes are classified by
// LoadResult::GetLoadStatus, failures by the file loader.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace app {

enum class LoadStatus : std::int32_t {
    InProgress = 0,  // the loader was busy; nothing new was started
    Success = 1,
    Cancel = 2,
    DiskIsFull = 3,
    NoAccess = 4,
    InternalError = 5,
    ConnectionError = 6,
    UnknownError = 7,
    // A download whose size or SHA-256 is not the record's; nothing was kept.
    FileDamaged = 8,
};

constexpr auto EnumEntries(LoadStatus)
{
    using namespace std::string_view_literals;
    return std::array{
        std::pair{LoadStatus::InProgress, "InProgress"sv},
        std::pair{LoadStatus::Success, "Success"sv},
        std::pair{LoadStatus::Cancel, "Cancel"sv},
        std::pair{LoadStatus::DiskIsFull, "DiskIsFull"sv},
        std::pair{LoadStatus::NoAccess, "NoAccess"sv},
        std::pair{LoadStatus::InternalError, "InternalError"sv},
        std::pair{LoadStatus::ConnectionError, "ConnectionError"sv},
        std::pair{LoadStatus::UnknownError, "UnknownError"sv},
        std::pair{LoadStatus::FileDamaged, "FileDamaged"sv},
    };
}

}  // namespace app
