// A row of the mods list with every mod's name in every language the app
// ships, drawn with the real font: the name fits its box and keeps clear of
// the row's star and arrow.
#include "app/ui/LayoutAudit.h"
#include "engine/data/Instantiate.h"
#include "engine/data/ResourceCache.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "support/PlatformFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The room a name keeps from the star beside it, in canvas units.
constexpr float kClearance = 24.0f;
// The list's row width at the design size.
constexpr float kRowWidth = 914.0f;

struct Name {
    std::string locale;
    std::string text;
};

std::vector<Name> ModNames()
{
    std::vector<Name> names;
    for (const auto& entry : fs::directory_iterator(fs::path(ADDONSHELF_CONTENT_DIR) / "Localization" / "Mods")) {
        std::ifstream in(entry.path());
        const nlohmann::json table = nlohmann::json::parse(in);
        for (const auto& [key, text] : table.at("entries").items()) {
            if (key.ends_with(".Name")) {
                names.push_back({entry.path().stem().string(), text.get<std::string>()});
            }
        }
    }
    return names;
}

class ModRowFitTest : public apptest::PlatformFixture {};

TEST_F(ModRowFitTest, EveryNameInEveryLanguageFitsItsBoxAndKeepsClearOfTheStarAndTheArrow)
{
    const engine::GameObject* widget = resources->LoadTemplate("Prefabs/UI/Widgets/ModButton");
    ASSERT_NE(widget, nullptr);
    engine::GameObject& row = engine::Instantiate(*widget, canvas);
    row.GetComponent<engine::RectTransform>()->SetSizeDelta({kRowWidth, 200.0f});
    auto* label = row.Find("Name")->GetComponent<engine::TextLabel>();
    const auto names = ModNames();
    ASSERT_GE(names.size(), 60u) << "twelve mods in six languages";
    for (const Name& name : names) {
        SCOPED_TRACE(name.locale + ": " + name.text);
        label->SetText(name.text);
        Rt().Frame();
        const engine::Rect text = app::LayoutAudit::TextBounds(*row.Find("Name"));
        const engine::Rect box = row.Find("Name")->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_GE(text.XMin(), box.XMin() - 0.5f);
        EXPECT_LE(text.XMax(), box.XMax() + 0.5f);
        EXPECT_GE(text.YMin(), box.YMin() - 0.5f);
        EXPECT_LE(text.YMax(), box.YMax() + 0.5f);
        for (const char* neighbour : {"Star", "Chevron"}) {
            const engine::Rect other = row.Find(neighbour)->GetComponent<engine::RectTransform>()->ScreenRect();
            EXPECT_LE(text.XMax() + kClearance, other.XMin()) << neighbour;
        }
    }
}

}  // namespace
