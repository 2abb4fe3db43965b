// The banner and the pages agree on the strip at the bottom of the screen:
// on screens from half the design width to twice it, the banner that loads
// first lies inside the strip the pages leave free and never covers the
// selected-mod page's "Get it" button; and each network's banner, drawn on
// its own overlay, keeps its shape and is never taller than that strip.
#include "app/AppScriptCommands.h"
#include "app/AppTypes.h"
#include "app/ui/SaveZoneFitter.h"
#include "engine/core/GameObject.h"
#include "engine/host/Host.h"
#include "engine/host/ScreenFit.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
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

namespace {

namespace fs = std::filesystem;

struct SizeCase {
    const char* name;
    int width;
    int height;
};

struct ScreenBox {
    double x, y, width, height;
};

std::optional<ScreenBox> FindVisible(const nlohmann::json& object, const std::string& pathEnd)
{
    const std::string path = object.value("path", "");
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

bool Overlaps(const ScreenBox& a, const ScreenBox& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

const SizeCase kSizes[] = {{"HalfDesign", 540, 960},
                           {"Design", 1080, 1920},
                           {"TallPhone", 1080, 2400},
                           {"WideTablet", 1600, 2560},
                           {"TwiceDesign", 2160, 3840}};

std::string SizeName(const testing::TestParamInfo<SizeCase>& param)
{
    return param.param.name;
}

class BannerOnSelectedModPageTest : public testing::TestWithParam<SizeCase> {
protected:
    enginetest::TemporaryFolder temporary{"addonshelf-banner"};
    fs::path folder = temporary.Path();
    enginetest::ScopedEnvironment stateHome{"XDG_STATE_HOME", (folder / "state").string()};
};

TEST_P(BannerOnSelectedModPageTest, TheBannerStaysInTheFreeStripBelowTheGetItButton)
{
    const SizeCase& size = GetParam();
    engine::HostHooks hooks;
    hooks.defaultScene = "Main";
    hooks.registerTypes = [] { app::RegisterAppTypes(); };
    hooks.registerCommands = [](engine::ScriptCommandTable& table) { app::RegisterAppScriptCommands(table); };
    std::ofstream(folder / "banner.script") << "wait 3\n"
                                               "tap name:Mods\n"
                                               "wait 0.6\n"
                                               "tap text:\"More Ores\"\n"
                                               "wait 0.8\n"
                                               "expect-page SelectedMod\n"
                                               "expect-banner VISIBLE\n"
                                               "dump page.json\n";
    ASSERT_EQ(engine::RunHost({"--headless", "--ads", "normal", "--locale", "en", "--size",
                               std::to_string(size.width) + "x" + std::to_string(size.height), "--script",
                               (folder / "banner.script").string(), "--data-dir", (folder / "data").string()},
                              hooks),
              0);

    const engine::ScreenFit fit = engine::ScreenFit::For(size.width, size.height);
    const nlohmann::json dump = nlohmann::json::parse(std::ifstream(folder / "data" / "page.json"));
    std::optional<ScreenBox> banner;
    std::optional<ScreenBox> button;
    for (const nlohmann::json& root : dump["roots"]) {
        banner = banner ? banner : FindVisible(root, "/Banner");
        button = button ? button : FindVisible(root, "SelectedMod/Buttons/Open");
    }
    ASSERT_TRUE(banner.has_value()) << "a banner shows at the bottom";
    ASSERT_TRUE(button.has_value()) << "the page's \"Get it\" button";
    const double slack = 0.5;
    EXPECT_NEAR(banner->y, 0.0, slack) << "the banner sits on the bottom edge";
    EXPECT_LE(banner->y + banner->height, app::SaveZoneFitter::kBannerStrip + slack)
        << "the banner is taller than the strip the pages leave free";
    EXPECT_LE(banner->width, fit.width + slack) << "the banner is wider than the screen";
    EXPECT_GE(button->y, app::SaveZoneFitter::kBannerStrip - slack) << "the button reaches into the strip";
    EXPECT_FALSE(Overlaps(*banner, *button)) << "the banner (" << banner->y << " to " << banner->y + banner->height
                                             << ") covers the button (from " << button->y << ")";
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerOnSelectedModPageTest, testing::ValuesIn(kSizes), SizeName);

// Each network's banner straight from its overlay, on a bare scene.
class BannerSizeTest : public enginetest::UiSceneFixture, public testing::WithParamInterface<SizeCase> {
protected:
    BannerSizeTest() { engine::Screen::SetSize(GetParam().width, GetParam().height); }
    ~BannerSizeTest() override { engine::Screen::SetSize(1080, 1920); }

    static void ExpectInStrip(const engine::Rect& onScreen, float shape, const char* network)
    {
        const float slack = 0.5f;
        EXPECT_NEAR(onScreen.y, 0.0f, slack) << network << " sits on the bottom edge";
        EXPECT_LE(onScreen.height, app::SaveZoneFitter::kBannerStrip + slack) << network;
        EXPECT_GT(onScreen.height, app::SaveZoneFitter::kBannerStrip / 2) << network;
        EXPECT_LE(onScreen.width, static_cast<float>(GetParam().width) + slack) << network;
        EXPECT_NEAR(onScreen.width / onScreen.height, shape, 0.01f) << network << " keeps its banner's shape";
    }
};

TEST_P(BannerSizeTest, EachNetworksBannerKeepsItsShapeAndFitsTheStrip)
{
    sdk::network_a::OverlayView networkA;
    auto& networkB = sdk::network_b::NetworkBOverlay::Create();
    Rt().Frame();
    networkA.ShowBanners({sdk::network_a::BannerFrame{}});
    networkB.ShowBanner(sdk::network_b::BannerPosition::BottomCenter, "B");
    Rt().Frame();

    engine::GameObject* bannerA = nullptr;
    for (engine::Canvas* active : engine::Canvas::ActiveCanvases()) {
        if (active->GetGameObject().Name() == sdk::network_a::OverlayView::RootName) {
            bannerA = active->GetGameObject().Find("Banner");
        }
    }
    ASSERT_NE(bannerA, nullptr);
    ExpectInStrip(bannerA->GetComponent<engine::RectTransform>()->ScreenRect(), 320.0f / 50.0f, "network A");
    engine::GameObject* bannerB = networkB.GetGameObject().Find("Banner");
    ASSERT_NE(bannerB, nullptr);
    ExpectInStrip(bannerB->GetComponent<engine::RectTransform>()->ScreenRect(), 420.0f / 50.0f, "network B");
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerSizeTest, testing::ValuesIn(kSizes), SizeName);

}  // namespace
