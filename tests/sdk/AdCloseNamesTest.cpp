// The close buttons of both networks' full-screen ads show a cross, and
// network B's skip button its own word; a screen reader reads them by the
// name the localization tables give them in the app's language, in every
// locale.
#include "engine/localization/Localization.h"
#include "engine/localization/LocalizationTypes.h"
#include "engine/ui/AccessibilityTree.h"
#include "sdk/network_a/OverlayView.h"
#include "sdk/network_b/NetworkBOverlay.h"
#include "support/ContentDir.h"
#include "support/UiSceneFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

using enginetest::kContentDir;

// The entry as the table of `locale` writes it.
std::string TableEntry(const std::string& table, const std::string& locale, const std::string& entry)
{
    // Parsing throws when the file is missing or is not valid JSON, so a broken table fails the
    // test here.
    const nlohmann::json document =
        nlohmann::json::parse(std::ifstream(kContentDir / "Localization" / table / (locale + ".json")));
    // An entry the table lacks comes back as an empty string. Both tests assert that it is not
    // empty before they build an ad, so a missing entry can't pass by matching a button that has
    // no name.
    return document["entries"].value(entry, "");
}

class AdCloseNamesTest : public enginetest::UiSceneFixture, public testing::WithParamInterface<std::string> {
protected:
    // The work is done here, not in a constructor, because ASSERT_EQ leaves the function with a
    // plain return, which a constructor does not allow.
    void SetUp() override
    {
        engine::RegisterLocalizationTypes();
        localization.emplace(engine::LocalizationSettings{kContentDir / "Localization", {}, GetParam(), {}});
        localization->Initialize();
        Rt().RunFor(0.1);
        // A fatal failure here skips the test body. The expected words come from the table of
        // GetParam(), so comparing them with buttons in another locale would tell nothing.
        ASSERT_EQ(localization->SelectedLocale().Code(), GetParam());
    }

    // The node of the button at `buttonPath` below `root`, its ad shown.
    static std::optional<engine::AccessibleNode> ButtonNode(engine::GameObject& root, const char* adPath,
                                                            const char* buttonPath)
    {
        // Both paths start at `root`, so the button's path has to repeat the ad's, as in "Ad" and
        // "Ad/Close".
        engine::GameObject* ad = root.Find(adPath);
        engine::GameObject* button = root.Find(buttonPath);
        // A renamed or moved object gives no value, which the callers assert on, instead of a null
        // dereference.
        if (ad == nullptr || button == nullptr) {
            return std::nullopt;
        }
        // The objects are switched on directly, so no ad has to be loaded or shown to read the
        // button's node.
        ad->SetActive(true);
        button->SetActive(true);
        return engine::AccessibilityTree::NodeOf(*button);
    }

    // The root of the overlay canvas of that name.
    static engine::GameObject* OverlayRoot(std::string_view name)
    {
        // Only active canvases are searched and the first match wins. Null means that no active
        // canvas has the name, and the caller must check for it.
        for (engine::Canvas* canvas : engine::Canvas::ActiveCanvases()) {
            if (canvas->GetGameObject().Name() == name) {
                return &canvas->GetGameObject();
            }
        }
        return nullptr;
    }

    // Empty until SetUp fills it. As a member of the derived class it is destroyed before the base
    // fixture.
    std::optional<engine::Localization> localization;
};

// For "de", the expected text is the CloseAd entry of Dialogs/de.json, and the buttons of both
// networks must carry exactly that text.
TEST_P(AdCloseNamesTest, EachNetworksCloseButtonIsNamedInTheAppsLanguage)
{
    const std::string expected = TableEntry("Dialogs", GetParam(), "CloseAd");
    ASSERT_FALSE(expected.empty()) << "the Dialogs table of " << GetParam() << " names the close button";

    const sdk::network_a::OverlayView networkA;
    engine::GameObject* rootA = OverlayRoot(sdk::network_a::OverlayView::RootName);
    ASSERT_NE(rootA, nullptr);
    const auto a = ButtonNode(*rootA, "FullScreenAd", "FullScreenAd/CloseButton");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->role, engine::AccessibleRole::Button);
    EXPECT_EQ(a->name, expected);

    sdk::network_b::NetworkBOverlay& networkB = sdk::network_b::NetworkBOverlay::Create();
    const auto b = ButtonNode(networkB.GetGameObject(), "Ad", "Ad/Close");
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->role, engine::AccessibleRole::Button);
    EXPECT_EQ(b->name, expected);
}

TEST_P(AdCloseNamesTest, NetworkBsSkipButtonIsNamedInTheAppsLanguage)
{
    // Skip has an entry of its own, so a skip button that took over the close button's name would
    // fail wherever the two words differ.
    const std::string expected = TableEntry("Dialogs", GetParam(), "SkipAd");
    ASSERT_FALSE(expected.empty()) << "the Dialogs table of " << GetParam() << " names the skip button";
    sdk::network_b::NetworkBOverlay& networkB = sdk::network_b::NetworkBOverlay::Create();
    const auto skip = ButtonNode(networkB.GetGameObject(), "Ad", "Ad/Skip");
    ASSERT_TRUE(skip.has_value());
    EXPECT_EQ(skip->role, engine::AccessibleRole::Button);
    EXPECT_EQ(skip->name, expected);
}

// Six locales times two tests make twelve runs. The list is written by hand: a table added for
// another locale is not tested until its code is added here.
INSTANTIATE_TEST_SUITE_P(Locales, AdCloseNamesTest, testing::Values("en", "de", "fr", "es", "pl", "uk"));

}  // namespace
