// The kinds of add-on that have manuals. There is no 0: a field that was
// never set holds 0 and selects no manual content.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace app {

enum class ManualType : std::int32_t {
    Mods = 1,
    World = 2,
    Skins = 3,
};

constexpr auto EnumEntries(ManualType)
{
    using namespace std::string_view_literals;
    return std::array{
        std::pair{ManualType::Mods, "Mods"sv},
        std::pair{ManualType::World, "World"sv},
        std::pair{ManualType::Skins, "Skins"sv},
    };
}

}  // namespace app
