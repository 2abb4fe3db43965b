// The banner and the pages agree on the strip at the bottom of the screen:
// on screens from half the design width to twice it, the banner that loads
// first lies inside the strip the pages leave free and never covers the
// selected-mod page's "Get it" button; and each network's banner, drawn on
// its own overlay, keeps its shape and is never taller than that strip; its
// text reads on its picture.
#include "app/AppScriptCommands.h"
#include "app/AppTypes.h"
#include "app/ui/SaveZoneFitter.h"
#include "engine/core/GameObject.h"
#include "engine/host/Host.h"
#include "engine/host/ScreenFit.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ColorContrast.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/TextLabel.h"
#include "sdk/network_a/OverlayView.h"
#include "sdk/network_a/PresentationView.h"
#include "sdk/network_b/NetworkBOverlay.h"
#include "sdk/network_b/NetworkBTypes.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"
#include "support/UiSceneFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct BannerSizeCase {
    const char* name;
    int width;
    int height;
};

// A box as the dump gives it. y is the bottom edge and grows upwards: a banner on the screen's
// bottom edge has y 0, and y + height is its top.
struct ScreenBox {
    double x, y, width, height;
};

// Searches depth first and returns the first visible object with a screen box whose path ends in
// pathEnd. An object that does not match, even a hidden one, still has its children searched.
// Gives nullopt when the whole tree has no match.
std::optional<ScreenBox> FindVisible(const nlohmann::json& object, const std::string& pathEnd)
{
    const std::string path = object.value("path", "");
    // The length is compared before the subtraction in the next condition, which would wrap round
    // for a path shorter than pathEnd.
    if (object.value("visible", false) && object.contains("screenRect") && path.size() >= pathEnd.size() &&
        path.compare(path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0) {
        const nlohmann::json& r = object["screenRect"];
        return ScreenBox{r["x"], r["y"], r["width"], r["height"]};
    }
    if (object.contains("children")) {
        for (const nlohmann::json& child : object["children"]) {
            if (auto found = FindVisible(child, pathEnd)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

// The comparisons are strict, so boxes that only share an edge do not overlap: one from y 0 with
// height 100 and one starting at y 100 fail on 100 < 100.
bool Overlaps(const ScreenBox& a, const ScreenBox& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Shared by the three parameterised suites of this file, so a size added here runs in each of
// them. The names end up in the test names and must be unique.
const BannerSizeCase kSizes[] = {{"HalfDesign", 540, 960},
                                 {"Design", 1080, 1920},
                                 {"TallPhone", 1080, 2400},
                                 {"WideTablet", 1600, 2560},
                                 {"TwiceDesign", 2160, 3840},
                                 // Landscape outputs: a portrait screen with a border beside it.
                                 {"Landscape", 1920, 1080},
                                 {"LandscapeLarge", 3840, 2160}};

std::string SizeName(const testing::TestParamInfo<BannerSizeCase>& param)
{
    return param.param.name;
}

// The members depend on their order: folder takes its path from temporary, and stateHome is built
// from folder. The state and data folders both lie in the temporary folder, so each test starts
// without anything saved by another.
class BannerOnSelectedModPageTest : public testing::TestWithParam<BannerSizeCase> {
protected:
    enginetest::TemporaryFolder temporary{"addonshelf-banner"};
    fs::path folder = temporary.Path();
    enginetest::ScopedEnvironment stateHome{"XDG_STATE_HOME", (folder / "state").string()};
};

TEST_P(BannerOnSelectedModPageTest, TheBannerStaysInTheFreeStripBelowTheGetItButton)
{
    const BannerSizeCase& size = GetParam();
    engine::HostHooks hooks;
    hooks.defaultScene = "Main";
    hooks.registerTypes = [] { app::RegisterAppTypes(); };
    hooks.registerCommands = [](engine::ScriptCommandTable& table) { app::RegisterAppScriptCommands(table); };
    // The unnamed stream closes at the end of the statement, so the script is complete on disk
    // before RunHost is given its path. The dump's relative name ends up under the data folder,
    // where it is read back below.
    std::ofstream(folder / "banner.script") << "wait 3\n"
                                               "tap name:Mods\n"
                                               "wait 0.6\n"
                                               "tap text:\"More Ores\"\n"
                                               "wait 0.8\n"
                                               "expect-page SelectedMod\n"
                                               "expect-banner VISIBLE\n"
                                               "dump page.json\n";
    // An assertion and not an expectation, because the rest of the test parses the dump that this
    // run leaves behind.
    ASSERT_EQ(engine::RunHost({"--headless", "--ads", "normal", "--locale", "en", "--size",
                               std::to_string(size.width) + "x" + std::to_string(size.height), "--script",
                               (folder / "banner.script").string(), "--data-dir", (folder / "data").string()},
                              hooks),
              0);

    // The strip and the width limit come from the fitted width and not from the output's own. They
    // differ on the landscape sizes, where the portrait screen takes up only part of the output.
    const engine::ScreenFit fit = engine::ScreenFit::For(size.width, size.height);
    const nlohmann::json dump = nlohmann::json::parse(std::ifstream(folder / "data" / "page.json"));
    std::optional<ScreenBox> banner;
    std::optional<ScreenBox> button;
    for (const nlohmann::json& root : dump["roots"]) {
        // Once found, a box is kept, so the first root that has a match decides. The slash in
        // "/Banner" makes it the object's whole name and not just the end of a longer one.
        banner = banner ? banner : FindVisible(root, "/Banner");
        button = button ? button : FindVisible(root, "SelectedMod/Buttons/Open");
    }
    // Both boxes are dereferenced below, so the test has to stop here if either is missing.
    ASSERT_TRUE(banner.has_value()) << "a banner shows at the bottom";
    ASSERT_TRUE(button.has_value()) << "the page's \"Get it\" button";
    // Half a unit of tolerance for rounding in the layout, applied to each edge compared below.
    const double slack = 0.5;
    EXPECT_NEAR(banner->y, 0.0, slack) << "the banner sits on the bottom edge";
    const float strip = app::SaveZoneFitter::BannerStrip(fit.width);
    EXPECT_LE(banner->y + banner->height, strip + slack) << "the banner is taller than the strip the pages leave free";
    EXPECT_LE(banner->width, fit.width + slack) << "the banner is wider than the screen";
    // Together with the height check above, this keeps the two apart to within the slack: the
    // banner ends at the strip's top or below it, and the button starts there or above.
    EXPECT_GE(button->y, strip - slack) << "the button reaches into the strip";
    EXPECT_FALSE(Overlaps(*banner, *button)) << "the banner (" << banner->y << " to " << banner->y + banner->height
                                             << ") covers the button (from " << button->y << ")";
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerOnSelectedModPageTest, testing::ValuesIn(kSizes), SizeName);

bool HasComponent(const nlohmann::json& object, std::string_view type)
{
    if (!object.contains("components")) {
        return false;
    }
    for (const nlohmann::json& component : object["components"]) {
        if (component.value("type", "") == type) {
            return true;
        }
    }
    return false;
}

struct Placed {
    std::string path;
    ScreenBox box;
};

// What a page shows, outside masked viewports (their rows scroll under the
// mask) and the page's own background: everything visible, and the boxes a
// user taps (buttons and the native ad slot).
void Collect(const nlohmann::json& object, bool isRoot, std::vector<Placed>& shown, std::vector<Placed>& tappable)
{
    // A hidden object drops out with everything below it, unlike in FindVisible, which goes on
    // into the children of hidden objects.
    if (!object.value("visible", false)) {
        return;
    }
    const std::string path = object.value("path", "");
    // Only the root's own box is left out, since a background that fills the page would reach into
    // the strip; its children are collected as usual.
    if (!isRoot && object.contains("screenRect")) {
        const nlohmann::json& r = object["screenRect"];
        const ScreenBox box{r["x"], r["y"], r["width"], r["height"]};
        shown.push_back({path, box});
        // A tappable object is put in both lists, so it is held to the strip rule as well as to
        // the overlap rule.
        if (HasComponent(object, "Button") || HasComponent(object, "NativeComponentsContainer")) {
            tappable.push_back({path, box});
        }
    }
    // The masked object's own box was recorded above, so the viewport itself must stay clear of
    // the strip; only what lies inside it is skipped.
    if (HasComponent(object, "RectMask") || !object.contains("children")) {
        return;
    }
    for (const nlohmann::json& child : object["children"]) {
        Collect(child, false, shown, tappable);
    }
}

// Matches the whole path and ignores visibility. The pointer leads into the tree that was passed
// in, so that tree must outlive it and stay unchanged while it is in use.
const nlohmann::json* FindPath(const nlohmann::json& object, const std::string& path)
{
    if (object.value("path", "") == path) {
        return &object;
    }
    if (object.contains("children")) {
        for (const nlohmann::json& child : object["children"]) {
            if (const nlohmann::json* found = FindPath(child, path)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Takes over the folders and the size parameter. A suite of its own needs its own instantiation
// below, as the base suite's does not cover it.
class PagesAboveTheBannerTest : public BannerOnSelectedModPageTest {};

// Every page that can show under the banner keeps what it shows above the
// strip the banner takes, and nothing a user taps lies on anything else
// that is tapped, at every screen size and shape.
TEST_P(PagesAboveTheBannerTest, NothingOfAnyPageReachesIntoTheStripOrOverlapsAnotherButton)
{
    const BannerSizeCase& size = GetParam();
    engine::HostHooks hooks;
    hooks.defaultScene = "Main";
    hooks.registerTypes = [] { app::RegisterAppTypes(); };
    hooks.registerCommands = [](engine::ScriptCommandTable& table) { app::RegisterAppScriptCommands(table); };
    // One run walks through all nine pages. Each "key back" returns to the page that holds the
    // next button: after LongManual, one leads to ShortManual and two more to SelectedMod and
    // Mods, where the next mod is tapped. The dump names must match the page names in the loop
    // below, so a new page needs an entry in both places.
    std::ofstream(folder / "pages.script") << "wait 3\n"
                                              "dump Main.json\n"
                                              "tap name:Privacy\nwait 0.8\ndump Politics.json\nkey back\nwait 0.8\n"
                                              "tap name:Mods\nwait 0.8\ndump Mods.json\n"
                                              "tap text:\"More Ores\"\nwait 0.8\ndump SelectedMod.json\n"
                                              "tap name:Versions\nwait 0.8\ndump Versions.json\nkey back\nwait 0.8\n"
                                              "tap name:Manual\nwait 0.8\ndump ShortManual.json\n"
                                              "tap name:More\nwait 0.8\ndump LongManual.json\nkey back\nwait 0.8\n"
                                              "key back\nwait 0.8\nkey back\nwait 0.8\n"
                                              "tap text:\"Furniture Plus\"\nwait 0.8\n"
                                              "tap name:Open\nwait 1.5\nexpect-page LoadMod\ndump LoadMod.json\n"
                                              "key back\nwait 0.8\nkey back\nwait 0.8\nkey back\nwait 0.8\n"
                                              "tap name:Settings\nwait 0.8\ndump Setting.json\n";
    ASSERT_EQ(engine::RunHost({"--headless", "--ads", "normal", "--locale", "en", "--size",
                               std::to_string(size.width) + "x" + std::to_string(size.height), "--script",
                               (folder / "pages.script").string(), "--data-dir", (folder / "data").string()},
                              hooks),
              0);
    const double slack = 0.5;
    const float strip = app::SaveZoneFitter::BannerStrip(engine::ScreenFit::For(size.width, size.height).width);
    for (const char* page :
         {"Main", "Politics", "Mods", "SelectedMod", "Versions", "ShortManual", "LongManual", "LoadMod", "Setting"}) {
        SCOPED_TRACE(page);
        const nlohmann::json dump =
            nlohmann::json::parse(std::ifstream(folder / "data" / (std::string(page) + ".json")));
        const nlohmann::json* root = nullptr;
        for (const nlohmann::json& top : dump["roots"]) {
            // Keeps the first match. The path is exact, so other pages in the same dump are not
            // mistaken for the one under test.
            root = root != nullptr ? root : FindPath(top, std::string("Canvas/Pages/") + page);
        }
        ASSERT_NE(root, nullptr);
        std::vector<Placed> shown;
        std::vector<Placed> tappable;
        Collect(*root, true, shown, tappable);
        // Collect returns nothing for a page that is hidden, and both loops below would then pass
        // without checking anything.
        ASSERT_FALSE(tappable.empty());
        for (const Placed& item : shown) {
            // y is the bottom edge, so this one comparison is enough to show that the whole box
            // lies above the strip.
            EXPECT_GE(item.box.y, strip - slack)
                << item.path << " reaches into the banner's strip (its bottom is at " << item.box.y << ")";
        }
        // Starting j at i + 1 visits each pair once and never compares a box with itself.
        for (std::size_t i = 0; i < tappable.size(); ++i) {
            for (std::size_t j = i + 1; j < tappable.size(); ++j) {
                const Placed& a = tappable[i];
                const Placed& b = tappable[j];
                // A button inside another tappable object overlaps it by nature and is let
                // through. The added slash keeps "A/Open" from counting as the parent of
                // "A/OpenAll". Two objects with the same path are not nested, so their boxes are
                // still compared.
                const bool isNested = b.path.starts_with(a.path + "/") || a.path.starts_with(b.path + "/");
                EXPECT_TRUE(isNested || !Overlaps(a.box, b.box)) << a.path << " overlaps " << b.path;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PagesAboveTheBannerTest, testing::ValuesIn(kSizes), SizeName);

// Network A's banner on its overlay's canvas, or null.
engine::GameObject* NetworkABanner()
{
    // The overlay is found by the name of its root object among the active canvases. The first
    // canvas with that name decides, and null also comes back if it has no "Banner" yet.
    for (engine::Canvas* active : engine::Canvas::ActiveCanvases()) {
        if (active->GetGameObject().Name() == sdk::network_a::OverlayView::RootName) {
            return active->GetGameObject().Find("Banner");
        }
    }
    return nullptr;
}

// Each network's banner straight from its overlay, on a bare scene.
class BannerSizeTest : public enginetest::UiSceneFixture, public testing::WithParamInterface<BannerSizeCase> {
protected:
    // The screen size is shared by the whole process. It is set after the base fixture is built
    // and put back to 1080 x 1920 by the destructor, so that later tests do not inherit this
    // case's size.
    BannerSizeTest() { engine::Screen::SetSize(GetParam().width, GetParam().height); }
    ~BannerSizeTest() override { engine::Screen::SetSize(1080, 1920); }

    // Shape is width divided by height. The lower bound on the height matters because a banner
    // shrunk to almost nothing would satisfy the other limits.
    static void ExpectInStrip(const engine::Rect& onScreen, float shape, const char* network)
    {
        const float slack = 0.5f;
        EXPECT_NEAR(onScreen.y, 0.0f, slack) << network << " sits on the bottom edge";
        // There is no ScreenFit here: the overlays are drawn on the bare scene at the size set
        // above, so for the 1920 x 1080 case the strip is worked out from 1920.
        const float strip = app::SaveZoneFitter::BannerStrip(GetParam().width);
        EXPECT_LE(onScreen.height, strip + slack) << network;
        EXPECT_GT(onScreen.height, strip / 2) << network;
        EXPECT_LE(onScreen.width, static_cast<float>(GetParam().width) + slack) << network;
        EXPECT_NEAR(onScreen.width / onScreen.height, shape, 0.01f) << network << " keeps its banner's shape";
    }
};

TEST_P(BannerSizeTest, EachNetworksBannerKeepsItsShapeAndFitsTheStrip)
{
    sdk::network_a::OverlayView networkA;
    auto& networkB = sdk::network_b::NetworkBOverlay::Create();
    // One frame passes between creating the overlays and asking them for banners, and another
    // before the boxes are measured, so that the layout has run on what is read.
    Rt().Frame();
    networkA.ShowBanners({sdk::network_a::BannerFrame{}});
    networkB.ShowBanner(sdk::network_b::BannerPosition::BottomCenter, "B");
    Rt().Frame();

    engine::GameObject* bannerA = NetworkABanner();
    ASSERT_NE(bannerA, nullptr);
    // The expected shape is 320 / 50 = 6.4 for network A and 420 / 50 = 8.4 for network B. At
    // equal width B's banner is therefore the lower of the two, yet it must still be higher than
    // half the strip.
    ExpectInStrip(bannerA->GetComponent<engine::RectTransform>()->ScreenRect(), 320.0f / 50.0f, "network A");
    engine::GameObject* bannerB = networkB.GetGameObject().Find("Banner");
    ASSERT_NE(bannerB, nullptr);
    ExpectInStrip(bannerB->GetComponent<engine::RectTransform>()->ScreenRect(), 420.0f / 50.0f, "network B");
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerSizeTest, testing::ValuesIn(kSizes), SizeName);

class BannerLooksTest : public enginetest::UiSceneFixture {};

// The picture's colour comes from the advertiser's name: each of the
// simulated network's advertisers, and made-up names around the colour
// wheel, with the text as drawn on it.
TEST_F(BannerLooksTest, TheBannersTextHasAContrastOfAtLeastFourAndAHalfOnItsPicture)
{
    sdk::network_a::OverlayView networkA;
    Rt().Frame();
    std::vector<std::string> advertisers = {"Pebble Post",       "Lantern Tea",      "Quillfern Maps",
                                            "Brightmoss Garden", "Copperkite Games", "Tidewell Bikes"};
    // Sixty generated names on top of the six listed ones give 66 banners, shown one after another
    // on the same overlay.
    for (int i = 0; i < 60; ++i) {
        advertisers.push_back("Advertiser " + std::to_string(i));
    }
    for (const std::string& advertiser : advertisers) {
        SCOPED_TRACE(advertiser);
        networkA.ShowBanners({sdk::network_a::BannerFrame{advertiser, true}});
        Rt().Frame();
        // Looked up anew for each advertiser, so no pointer from an earlier round is relied on
        // after ShowBanners has run again.
        engine::GameObject* banner = NetworkABanner();
        ASSERT_NE(banner, nullptr);
        const engine::Color picture = banner->GetComponent<engine::Image>()->GetColor();
        const auto* text = banner->Find("Text")->GetComponent<engine::TextLabel>();
        // Also shows that the banner belongs to this round; a leftover from the one before would
        // carry another name, and its colours would prove nothing about this one.
        EXPECT_EQ(text->Text(), "Test ad - " + advertiser);
        // The colours are read from the components themselves, so the ratio is that of the text
        // and picture as set and not of sampled pixels.
        EXPECT_GE(engine::ContrastRatio(text->GetColor(), picture), 4.5f);
    }
}

}  // namespace
