// Every page of the app, in every locale, at the normal and the largest
// text size, on the design screen and on a small phone's (320 x 480): the
// layout audit (`expect-fits`, app/ui/LayoutAudit.h) of each page, of the
// start-up page and of the ads over the pages (interstitial, app-open,
// rewarded) finds no text cut or running out of its box, and nothing
// overlapping; "My mods", the mods list and a mod's page also with an
// update offered.
#include "app/AppScriptCommands.h"
#include "app/AppTypes.h"
#include "app/ads/AdsLaunchOptions.h"
#include "app/settings/UserSettings.h"
#include "engine/host/Host.h"
#include "engine/host/HostOptions.h"
#include "engine/ui/TextScale.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The pages in the order a user reaches them; each is audited once shown.
constexpr const char* kPagesWalk = R"(wait 1.5
expect-page Main
expect-fits
tap name:Settings
wait 0.6
expect-page Setting
expect-fits
key back
wait 0.6
tap name:Privacy
wait 0.6
expect-page Politics
expect-fits
key back
wait 0.6
tap name:Exit
wait 0.6
expect-page Exit
expect-fits
tap name:Stay
wait 0.6
tap name:Mods
wait 0.6
expect-page Mods
expect-fits
tap name:ModButton#1
wait 0.8
expect-page SelectedMod
expect-fits
tap name:Versions
wait 0.6
expect-page Versions
expect-fits
key back
wait 0.6
tap name:Manual
wait 0.6
expect-page ShortManual
expect-fits
tap name:More
wait 0.6
expect-page LongManual
expect-fits
key back
wait 0.6
key back
wait 0.6
tap name:Open
wait 2
expect-page LoadMod
expect-fits
wait-load
key back
wait 0.6
expect-fits
key back
wait 0.6
expect-page Mods
expect-fits
key back
wait 0.6
tap name:MyMods
wait 0.6
expect-page MyMods
expect-fits
expect-installed FurniturePlus installed
catalogue-revision FurniturePlus 2
key back
wait 0.6
tap name:MyMods
wait 0.6
expect name:Update
expect-fits
key back
wait 0.6
tap name:Mods
wait 0.6
expect type:InstallMarker[_state=UpdateAvailable]
expect-fits
tap type:InstallMarker[_state=UpdateAvailable]
wait 0.8
expect-page SelectedMod
expect name:UpdateAvailable
expect-fits
quit
)";

// With the networks answering: the start-up page, the native slots of the
// main page and of a mod's page, the interstitial after closing the
// settings and an app-open ad (each before and after its close button
// shows), the ad page, and the rewarded ad over the load-mod page.
constexpr const char* kAdsWalk = R"(frames 30
expect name:StartLoad
expect-fits name:StartLoad
ads-start
wait 3
expect-page Main
expect name:Action
expect-fits
expect-ad-loaded inter yes
tap name:Settings
wait 0.5
tap name:Back
frames 2
expect-ad-showing inter
expect-fits top
wait 3.2
expect name:CloseButton
expect-fits top
tap name:CloseButton
wait 0.5
expect-ad-showing none
expect-ad-loaded app-open yes
show-ad app-open
frames 2
expect-ad-showing app-open
expect-fits top
wait 3.2
expect-fits top
tap name:CloseButton
wait 0.5
expect-ad-showing none
expect-ad-loaded reward yes
host-game command blockgame
tap name:Mods
wait 0.6
tap name:ModButton#2
wait 0.8
expect-page SelectedMod
expect name:Action
expect-fits
tap name:Open
wait 0.6
expect-page ShowAD
expect-fits
tap name:Continue
wait 0.8
expect-page LoadMod
expect-ad-showing reward
expect-fits top
wait-load
earn-reward
expect-fits top
close-ad
wait 0.5
expect-fits
quit
)";

struct Walk {
    const char* name;
    const char* ads;
    const char* script;
};

constexpr Walk kWalks[] = {
    {"Pages", "offline", kPagesWalk},
    {"Ads", "normal", kAdsWalk},
};

struct WalkCase {
    const Walk* walk;
    const char* locale;
    const char* screen;
    int width;
    int height;
    int textPercent;
};

class TextScaleWalkTest : public testing::TestWithParam<WalkCase> {
protected:
    ~TextScaleWalkTest() override
    {
        app::settings::UserSettings::Current().Reload();
        app::ads::AdsLaunchOptions::Current().profile.clear();
        engine::TextScale::SetFactor(1.0f);
    }

    enginetest::TemporaryFolder temporary{"addonshelf-walk"};
    fs::path folder = temporary.Path();
    enginetest::ScopedEnvironment stateHome{"XDG_STATE_HOME", (folder / "state").string()};
};

TEST_P(TextScaleWalkTest, EveryPageFits)
{
    const WalkCase& walk = GetParam();
    engine::HostHooks hooks;
    hooks.defaultScene = "Main";
    hooks.registerTypes = [] { app::RegisterAppTypes(); };
    hooks.onOptions = [](const engine::HostOptions& options) {
        app::ads::AdsLaunchOptions::Current().profile = options.adsProfile;
        app::settings::UserSettings::Current().UseHostOptions(options);
    };
    hooks.registerCommands = [](engine::ScriptCommandTable& table) { app::RegisterAppScriptCommands(table); };
    std::ofstream(folder / "walk.script") << walk.walk->script;
    const int status = engine::RunHost(
        {"--headless", "--size", std::to_string(walk.width) + "x" + std::to_string(walk.height), "--text-scale",
         std::to_string(walk.textPercent), "--locale", walk.locale, "--ads", walk.walk->ads, "--script",
         (folder / "walk.script").string(), "--data-dir", (folder / "data").string()},
        hooks);
    if (status != 0) {
        std::ifstream in(folder / "data" / "addonshelf.log");
        std::stringstream errors;
        for (std::string line; std::getline(in, line);) {
            if (line.find("[error]") != std::string::npos || line.starts_with("  ")) {
                errors << line << '\n';
            }
        }
        ADD_FAILURE() << walk.walk->name << " in " << walk.locale << " on " << walk.screen << " at " << walk.textPercent
                      << " %:\n"
                      << errors.str();
    }
}

std::vector<WalkCase> Cases()
{
    std::vector<WalkCase> cases;
    for (const Walk& walk : kWalks) {
        for (const char* locale : {"en", "de", "fr", "es", "pl", "uk"}) {
            for (const int percent : {100, 200}) {
                cases.push_back({&walk, locale, "Design", 1080, 1920, percent});
                cases.push_back({&walk, locale, "SmallPhone", 320, 480, percent});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LocalesAndScreens, TextScaleWalkTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<WalkCase>& param) {
                             return std::string(param.param.walk->name) + "_" + param.param.locale + "_" +
                                    param.param.screen + "_" + std::to_string(param.param.textPercent);
                         });

// The settings page at the design size and at 100 %: every row, the
// privacy options included, in its viewport; at 200 % its rows run past the
// viewport and the page scrolls.
TEST(SettingsPageScrollTest, HoldsEveryRowAtTheDesignSizeAndScrollsAtLargerText)
{
    enginetest::TemporaryFolder temporary{"addonshelf-settings"};
    const fs::path folder = temporary.Path();
    enginetest::ScopedEnvironment stateHome{"XDG_STATE_HOME", (folder / "state").string()};
    engine::HostHooks hooks;
    hooks.defaultScene = "Main";
    hooks.registerTypes = [] { app::RegisterAppTypes(); };
    hooks.onOptions = [](const engine::HostOptions& options) {
        app::ads::AdsLaunchOptions::Current().profile = options.adsProfile;
        app::settings::UserSettings::Current().UseHostOptions(options);
    };
    hooks.registerCommands = [](engine::ScriptCommandTable& table) { app::RegisterAppScriptCommands(table); };
    std::ofstream(folder / "settings.script") << "reset-consent\nexpect-consent-form SHOWING\nanswer-consent agree\n"
                                                 "wait 1\ntap name:Settings\nwait 0.6\nexpect name:PrivacyOptions\n"
                                                 "dump normal.json\ntext-size 200\nframes 3\ndump large.json\n";
    ASSERT_EQ(engine::RunHost({"--headless", "--ads", "consent-required", "--script",
                               (folder / "settings.script").string(), "--data-dir", (folder / "data").string()},
                              hooks),
              0);
    app::settings::UserSettings::Current().Reload();
    app::ads::AdsLaunchOptions::Current().profile.clear();
    engine::TextScale::SetFactor(1.0f);

    // The screen rects of the viewport and of its content, by path.
    auto heights = [&](const char* file) {
        const nlohmann::json dump = nlohmann::json::parse(std::ifstream(folder / "data" / file));
        std::pair<double, double> found{-1.0, -1.0};
        std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& object) {
            const std::string path = object.value("path", "");
            if (path == "Canvas/Pages/Setting/Scroll") {
                found.first = object["screenRect"]["height"].get<double>();
            } else if (path == "Canvas/Pages/Setting/Scroll/Content") {
                found.second = object["screenRect"]["height"].get<double>();
            }
            for (const nlohmann::json& child : object.value("children", nlohmann::json::array())) {
                visit(child);
            }
        };
        for (const nlohmann::json& root : dump["roots"]) {
            visit(root);
        }
        return found;
    };
    const auto [viewport, content] = heights("normal.json");
    ASSERT_GT(viewport, 0.0);
    EXPECT_LE(content, viewport) << "at 100 % every row fits without scrolling";
    const auto [largeViewport, largeContent] = heights("large.json");
    EXPECT_GT(largeContent, largeViewport) << "at 200 % the rows need scrolling";
}

}  // namespace
