// Every page of the app, its dialogs and the consent form, in every locale,
// at every text size, on the design screen, a small phone's (320 x 480) and
// the narrowest the layout is made for: the layout audit (`expect-fits`,
// app/ui/LayoutAudit.h) of each page, of the start-up page, of the ads over
// the pages (both networks' interstitial and rewarded ads, network A's
// app-open ad) and of the dialogs finds no text cut or running out of its
// box, and nothing overlapping; "My mods",
// the mods list and a mod's page also with an update offered. Then the
// pages and dialogs in a table of window sizes, the pages that scroll at
// large text, and the pages changing in a run with reduced motion. Under the
// thread sanitizer the walks run a selection of these (see Cases()).
#include "app/ProgramHooks.h"
#include "app/ads/AdsLaunchOptions.h"
#include "app/settings/UserSettings.h"
#include "app/ui/LayoutAudit.h"
#include "engine/host/Host.h"
#include "engine/ui/TextScale.h"
#include "support/Sanitizers.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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

// The dialogs over the pages: the share sheet, a message box (the game is
// not installed), the rating prompt on coming back from the game, and the
// confirmation before a mod's file is removed.
constexpr const char* kDialogsWalk = R"(review quota 1
wait 1.5
tap name:Settings
wait 0.6
key tab
expect-focus name:Back
key shift+tab
expect-focus name:Share
key enter
wait 0.3
expect name:CopyLink
expect-fits top
tap name:Cancel
wait 0.3
expect-no-message
key back
wait 0.6
host-game not-installed
tap name:Mods
wait 0.6
tap name:ModButton#1
wait 0.8
tap name:Open
wait 2
wait-load
wait 0.2
tap name:OpenInGame
wait 0.3
expect name:Ok
expect-fits top
tap name:Ok
wait 0.3
expect-no-message
host-game command blockgame
tap name:OpenInGame
wait 0.2
focus lost
wait 0.2
focus gained
wait 1
expect name:NotNow
expect-fits top
tap name:NotNow
wait 0.3
expect-no-message
key back
wait 0.6
key back
wait 0.6
key back
wait 0.6
expect-page Main
tap name:MyMods
wait 0.6
tap name:Remove
wait 0.3
expect name:Confirm
expect-fits top
tap name:Cancel
wait 0.3
expect-no-message
quit
)";

// Network A's consent form where consent is required: at the start, and
// reopened from the settings page's privacy options.
constexpr const char* kConsentWalk = R"(frames 30
reset-consent
expect-consent-form SHOWING
expect name:AgreeButton
expect-fits top
tap name:AgreeButton
wait 1
expect-consent-form HIDDEN
tap name:Settings
wait 0.6
key tab
expect-focus name:Back
key shift+tab 3
expect-focus name:PrivacyOptions
key enter
wait 0.6
expect-consent-form SHOWING
expect-fits top
tap name:DeclineButton
wait 0.5
expect-consent-form HIDDEN
quit
)";

// Network B's interstitial (before its skip button, with it, and with its
// close button) and its rewarded ad over the main page. The network draws
// its texts at its own sizes, whatever the app's text size.
constexpr const char* kNetworkBWalk = R"(wait 3
show-ad-b inter
expect-ad-b-showing inter
wait 0.5
expect name:Creative
expect-fits top
wait 2
expect name:Skip
expect-fits top
wait 3.5
expect name:Close
expect-fits top
tap name:Close
wait 0.5
expect-ad-b-showing none
show-ad-b reward
wait 0.5
expect name:Creative
expect-fits top
quit
)";

struct Walk {
    const char* name;
    const char* ads;
    const char* script;
};

constexpr Walk kWalks[] = {
    {"Pages", "offline", kPagesWalk},      {"Ads", "normal", kAdsWalk},
    {"Dialogs", "offline", kDialogsWalk},  {"Consent", "consent-required", kConsentWalk},
    {"NetworkB", "normal", kNetworkBWalk},
};

struct WalkCase {
    const Walk* walk;
    const char* locale;
    const char* screen;
    int width;
    int height;
    int textPercent;
};

// A scene dump's objects by path: their screen rects and whether they show.
struct DumpedObject {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    bool isVisible = false;
};

std::map<std::string, DumpedObject> ReadDump(const fs::path& file)
{
    const nlohmann::json dump = nlohmann::json::parse(std::ifstream(file));
    std::map<std::string, DumpedObject> objects;
    std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& object) {
        if (object.contains("screenRect")) {
            const nlohmann::json& rect = object["screenRect"];
            objects[object.value("path", "")] = {rect["x"].get<double>(), rect["y"].get<double>(),
                                                 rect["width"].get<double>(), rect["height"].get<double>(),
                                                 object.value("visible", false)};
        }
        for (const nlohmann::json& child : object.value("children", nlohmann::json::array())) {
            visit(child);
        }
    };
    for (const nlohmann::json& root : dump["roots"]) {
        visit(root);
    }
    return objects;
}

// A temporary folder for a run: its data folder and its state home.
struct RunFolder {
    explicit RunFolder(const char* name) : temporary(name), path(temporary.Path()) {}

    enginetest::TemporaryFolder temporary;
    fs::path path;
    enginetest::ScopedEnvironment stateHome{"XDG_STATE_HOME", (path / "state").string()};
};

// Runs the whole app headless with `script`; its scene dumps land in
// `folder`/data.
int RunApp(const fs::path& folder, const std::string& script, std::vector<std::string> args)
{
    std::ofstream(folder / "run.script") << script;
    args.insert(args.end(),
                {"--headless", "--script", (folder / "run.script").string(), "--data-dir", (folder / "data").string()});
    const int status = engine::RunHost(args, app::ProgramHooks());
    app::settings::UserSettings::Current().Reload();
    app::ads::AdsLaunchOptions::Current() = {};
    engine::TextScale::SetFactor(1.0f);
    return status;
}

// The error lines of a run's log and the problems listed under them.
std::string ScriptErrors(const fs::path& folder)
{
    std::ifstream in(folder / "data" / "addonshelf.log");
    std::stringstream errors;
    for (std::string line; std::getline(in, line);) {
        if (line.find("[error]") != std::string::npos || line.starts_with("  ")) {
            errors << line << '\n';
        }
    }
    return errors.str();
}

// "Dialogs in de on Smallest (240 x 427) at 160 %", for failures.
void PrintTo(const WalkCase& walk, std::ostream* out)
{
    *out << walk.walk->name << " in " << walk.locale << " on " << walk.screen << " (" << walk.width << " x "
         << walk.height << ") at " << walk.textPercent << " %";
}

// A walk of the whole app in a data folder of its own, failing with the
// errors the run logged.
template <class Case>
class AppWalkTest : public testing::TestWithParam<Case> {
protected:
    void Walk(const std::string& script, int width, int height, int textPercent, const char* locale, const char* ads)
    {
        if (RunApp(folder, script,
                   {"--size", std::to_string(width) + "x" + std::to_string(height), "--text-scale",
                    std::to_string(textPercent), "--locale", locale, "--ads", ads}) != 0) {
            ADD_FAILURE() << testing::PrintToString(this->GetParam()) << ":\n" << ScriptErrors(folder);
        }
    }

    RunFolder run{"addonshelf-walk"};
    const fs::path& folder = run.path;
};

class TextScaleWalkTest : public AppWalkTest<WalkCase> {};

TEST_P(TextScaleWalkTest, EveryPageFits)
{
    const WalkCase& walk = GetParam();
    Walk(walk.walk->script, walk.width, walk.height, walk.textPercent, walk.locale, walk.walk->ads);
}

// Under the thread sanitizer each walk runs once on each screen, in another
// locale and at another text size each time: the threads that a walk starts
// (the networks' answers, the loads, the audio) and what they share with
// the main thread are the same in every locale and at every size, and the
// other builds walk every combination.
bool IsWalkedUnderThreadSanitizer(std::string_view screen, std::string_view locale, int percent)
{
    return (screen == "Design" && locale == "en" && percent == 100) ||
           (screen == "SmallPhone" && locale == "de" && percent == 160) ||
           (screen == "Smallest" && locale == "uk" && percent == 200);
}

std::vector<WalkCase> Cases()
{
    std::vector<WalkCase> cases;
    for (const Walk& walk : kWalks) {
        for (const char* locale : {"en", "de", "fr", "es", "pl", "uk"}) {
            for (const int percent : {100, 130, 160, 200}) {
                cases.push_back({&walk, locale, "Design", 1080, 1920, percent});
                cases.push_back({&walk, locale, "SmallPhone", 320, 480, percent});
                // The narrowest screen the layout is made for, in the
                // design's shape.
                cases.push_back({&walk, locale, "Smallest", app::LayoutAudit::kSmallestScreenWidth, 427, percent});
            }
        }
    }
    if (enginetest::kIsThreadSanitized) {
        std::erase_if(cases, [](const WalkCase& walk) {
            return !IsWalkedUnderThreadSanitizer(walk.screen, walk.locale, walk.textPercent);
        });
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LocalesAndScreens, TextScaleWalkTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<WalkCase>& param) {
                             return std::string(param.param.walk->name) + "_" + param.param.locale + "_" +
                                    param.param.screen + "_" + std::to_string(param.param.textPercent);
                         });

// Windows from the smallest the program allows to the largest, portrait,
// landscape and square. Each shows the portrait screen that ScreenFit
// gives it (the window's own scaling, headless as in a window). Where that
// screen is narrower than the layout is made for, the audit says body text
// is too small to read, and the layout must still hold: nothing cut or
// overlapping.
struct WindowSize {
    const char* name;
    int width;
    int height;
    bool isLegible;  // the screen is at least LayoutAudit::kSmallestScreenWidth wide
};

constexpr WindowSize kWindowSizes[] = {
    {"Least", 64, 64, false},       // a 36 x 64 screen
    {"Watch", 200, 200, false},     // 113 x 200
    {"OldPhone", 240, 320, false},  // 180 x 320
    {"NarrowestLegible", 240, 427, true},
    {"Slim", 300, 1200, true},
    {"PhonePortrait", 720, 1280, true},
    {"TallPhone", 1080, 2400, true},
    {"PhoneLandscape", 2400, 1080, true},  // 608 x 1080
    {"Square", 1000, 1000, true},          // 563 x 1000
    {"TabletPortrait", 1536, 2048, true},
    {"TabletLandscape", 2048, 1536, true},  // 864 x 1536
    {"Desktop", 1920, 1080, true},
    {"LargeDesktop", 3840, 2160, true},
    {"Largest", 4096, 4096, true},  // 2304 x 4096
};

struct WalkSizeCase {
    const WindowSize* window;
    const Walk* walk;
    const char* locale;
    int textPercent;
};

void PrintTo(const WalkSizeCase& size, std::ostream* out)
{
    *out << size.walk->name << " in " << size.locale << " in a " << size.window->width << " x " << size.window->height
         << " window at " << size.textPercent << " %";
}

// The walk as it runs in that window: on a narrow screen it first expects
// the audit's note, and then audits the layout alone.
std::string ScriptFor(const WalkSizeCase& size)
{
    std::string script = size.walk->script;
    if (size.window->isLegible) {
        return "expect-screen legible\n" + script;
    }
    for (std::size_t at = script.find("expect-fits"); at != std::string::npos;
         at = script.find("expect-fits", at + 1)) {
        script.insert(at + std::string_view("expect-fits").size(), " layout");
    }
    return "expect-screen narrow\n" + script;
}

class WindowSizeWalkTest : public AppWalkTest<WalkSizeCase> {};

TEST_P(WindowSizeWalkTest, EveryPageAndDialogHoldsItsLayout)
{
    const WalkSizeCase& size = GetParam();
    Walk(ScriptFor(size), size.window->width, size.window->height, size.textPercent, size.locale, size.walk->ads);
}

std::vector<WalkSizeCase> SizeCases()
{
    std::vector<WalkSizeCase> cases;
    // As above: under the thread sanitizer each walk runs once in each
    // window, in English at 100 % and in Ukrainian at 200 % by turns.
    bool isEnglishTurn = true;
    for (const WindowSize& window : kWindowSizes) {
        for (const Walk* walk : {&kWalks[0], &kWalks[2]}) {
            for (const char* locale : {"en", "uk"}) {
                for (const int percent : {100, 200}) {
                    const bool isThisTurn = isEnglishTurn ? (std::string_view(locale) == "en" && percent == 100)
                                                          : (std::string_view(locale) == "uk" && percent == 200);
                    if (!enginetest::kIsThreadSanitized || isThisTurn) {
                        cases.push_back({&window, walk, locale, percent});
                    }
                }
            }
            isEnglishTurn = !isEnglishTurn;
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowSizeWalkTest, testing::ValuesIn(SizeCases()),
                         [](const testing::TestParamInfo<WalkSizeCase>& param) {
                             return std::string(param.param.window->name) + "_" + param.param.walk->name + "_" +
                                    param.param.locale + "_" + std::to_string(param.param.textPercent);
                         });

// The settings page at the design size and at 100 %: every row, the
// privacy options included, in its viewport; at 200 % its rows run past the
// viewport and the page scrolls.
TEST(SettingsPageScrollTest, HoldsEveryRowAtTheDesignSizeAndScrollsAtLargerText)
{
    const RunFolder run("addonshelf-settings");
    const fs::path& folder = run.path;
    ASSERT_EQ(RunApp(folder,
                     "reset-consent\nexpect-consent-form SHOWING\nanswer-consent agree\n"
                     "wait 1\ntap name:Settings\nwait 0.6\nexpect name:PrivacyOptions\n"
                     "dump normal.json\ntext-size 200\nframes 3\ndump large.json\n",
                     {"--ads", "consent-required"}),
              0);

    const std::string viewPath = "Canvas/Pages/Setting/Scroll";
    const std::string contentPath = viewPath + "/Content";
    auto normal = ReadDump(folder / "data" / "normal.json");
    ASSERT_GT(normal[viewPath].height, 0.0);
    EXPECT_LE(normal[contentPath].height, normal[viewPath].height) << "at 100 % every row fits without scrolling";
    auto large = ReadDump(folder / "data" / "large.json");
    EXPECT_GT(large[contentPath].height, large[viewPath].height) << "at 200 % the rows need scrolling";
}

// A mod's description at the largest text size, on the design screen and a
// small phone's, in a long and a short language: longer than its view, it
// shows a scroll bar, and scrolled to its end its last line is in view.
TEST(ModDescriptionScrollTest, AtTheLargestTextSizeTheWholeDescriptionScrollsIntoView)
{
    const std::string viewPath = "Canvas/Pages/SelectedMod/DescriptionView";
    const std::string textPath = viewPath + "/Description";
    for (const char* size : {"1080x1920", "320x480"}) {
        for (const char* locale : {"de", "en"}) {
            SCOPED_TRACE(std::string(size) + " " + locale);
            const RunFolder run("addonshelf-description");
            const fs::path& folder = run.path;
            ASSERT_EQ(RunApp(folder,
                             "wait 1.5\ntap name:Mods\nwait 0.6\ntap name:ModButton\nwait 0.8\n"
                             "expect-page SelectedMod\ndump top.json\ndrag name:DescriptionView 0 2000 0.3\n"
                             "wait 0.5\ndump end.json\n",
                             {"--size", size, "--locale", locale, "--text-scale", "200", "--ads", "offline"}),
                      0);
            auto top = ReadDump(folder / "data" / "top.json");
            const DumpedObject view = top[viewPath];
            ASSERT_GT(view.height, 0.0);
            EXPECT_GT(top[textPath].height, view.height) << "the description is longer than its view";
            EXPECT_TRUE(top[viewPath + "/ScrollIndicator"].isVisible) << "the view shows that it scrolls";
            auto end = ReadDump(folder / "data" / "end.json");
            EXPECT_NEAR(end[textPath].y, view.y, 1.0) << "scrolled to its end, the text's bottom is the view's";
        }
    }
}

// The whole app in a run with reduced motion: the mods page opens in place
// over the main page, which stays where it is, at every frame of the change;
// without it both pages slide.
TEST(ReducedMotionRunTest, PagesChangeInPlaceWithReducedMotionAndSlideWithout)
{
    for (const bool isReduced : {true, false}) {
        SCOPED_TRACE(isReduced ? "reduced motion" : "full motion");
        const RunFolder run("addonshelf-motion");
        std::vector<std::string> args = {"--ads", "offline"};
        if (isReduced) {
            args.emplace_back("--reduce-motion");
        }
        ASSERT_EQ(RunApp(run.path,
                         "wait 1.5\ntap name:Mods\nframes 2\ndump 2.json\nframes 4\ndump 6.json\nframes 6\n"
                         "dump 12.json\n",
                         args),
                  0);
        bool hasMoved = false;
        for (const char* file : {"2.json", "6.json", "12.json"}) {
            auto dump = ReadDump(run.path / "data" / file);
            ASSERT_TRUE(dump["Canvas/Pages/Mods"].isVisible) << file;
            hasMoved = hasMoved || dump["Canvas/Pages/Mods"].x != 0.0 || dump["Canvas/Pages/Main"].x != 0.0;
        }
        EXPECT_EQ(hasMoved, !isReduced);
    }
}

}  // namespace
