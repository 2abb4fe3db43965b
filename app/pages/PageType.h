// The kinds of full-screen page. The factory finds templates by it and the
// stack finds pages by it; templates name it ("Main").
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace app {

enum class PageType : std::int32_t {
    StartLoad = 0,
    Main = 1,
    Mods = 2,
    Setting = 3,
    Politics = 4,
    ShortManual = 5,
    SelectedMod = 6,
    ShowAD = 7,
    Versions = 8,
    LoadMod = 9,
    Exit = 10,
    LongManual = 11,
    // New kinds go after the others: templates and stored values keep
    // their numbers.
    MyMods = 12,
};

constexpr auto EnumEntries(PageType)
{
    using namespace std::string_view_literals;
    return std::array{
        std::pair{PageType::StartLoad, "StartLoad"sv},
        std::pair{PageType::Main, "Main"sv},
        std::pair{PageType::Mods, "Mods"sv},
        std::pair{PageType::Setting, "Setting"sv},
        std::pair{PageType::Politics, "Politics"sv},
        std::pair{PageType::ShortManual, "ShortManual"sv},
        std::pair{PageType::SelectedMod, "SelectedMod"sv},
        std::pair{PageType::ShowAD, "ShowAD"sv},
        std::pair{PageType::Versions, "Versions"sv},
        std::pair{PageType::LoadMod, "LoadMod"sv},
        std::pair{PageType::Exit, "Exit"sv},
        std::pair{PageType::LongManual, "LongManual"sv},
        std::pair{PageType::MyMods, "MyMods"sv},
    };
}

}  // namespace app
