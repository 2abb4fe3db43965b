// The content the app ships: every page template loads cleanly, and the
// main scene starts the app as a user would see it.
#include "app/AppTypes.h"
#include "app/catalogue/ModsContainer.h"
#include "app/pages/StackPages.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/data/ResourceCache.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/host/sdl/SdlFontBackend.h"
#include "engine/host/sdl/SdlImageDecoder.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontBackend.h"
#include "engine/ui/ImageDecoder.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystems.h"
#include "support/ContentDir.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace {

using enginetest::kContentDir;

// Runs the shipped content on the engine fixture with SDL decoders for pictures and fonts, while
// sound goes to a null backend. The three tests finish by comparing Problems() with an empty list,
// so a message logged as an error or exception during a load fails the test and its text shows in
// the output.
class ContentTest : public enginetest::EngineFixture {
protected:
    // The resource cache on the shipped Resources folder is built in the initializer list; the
    // body then registers the types and backends. Both are done before a test body runs, so the
    // first load already finds them.
    ContentTest() : resources(kContentDir / "Resources")
    {
        engine::RegisterUiTypes();
        engine::RegisterAudioAssetLoaders();
        app::RegisterAppTypes();
        engine::ImageDecoder::Install(std::make_unique<engine::SdlImageDecoder>());
        engine::FontBackend::Install(std::make_unique<engine::SdlFontBackend>());
        engine::Audio::SetBackend(std::make_unique<engine::NullAudioBackend>());
        engine::Screen::SetSize(1080, 1920);
        engine::InstallUiSystems(Rt());
    }

    // Error messages come first and exceptions are appended after them, so the list is grouped by
    // level and not by time. Lines logged at other levels do not count as problems.
    std::vector<std::string> Problems() const
    {
        auto problems = log->Messages(engine::LogLevel::Error);
        const auto exceptions = log->Messages(engine::LogLevel::Exception);
        problems.insert(problems.end(), exceptions.begin(), exceptions.end());
        return problems;
    }

    engine::ResourceCache resources;
};

TEST_F(ContentTest, EveryPageTemplateLoadsWithoutErrors)
{
    const auto pages = engine::Resources::LoadAll<app::BasePage>("Prefabs/UI/Pages");
    // The exact count keeps the next check meaningful: a folder that yields no pages would log
    // nothing and still pass it. Adding or removing a page template means changing this number.
    EXPECT_EQ(pages.size(), 13u);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(ContentTest, TheMainSceneStartsOnTheMainPageAndEveryPageOpens)
{
    // An empty result means the scene gave no objects, and nothing below could work, so the test
    // stops here.
    ASSERT_FALSE(engine::LoadSceneFileAt(kContentDir / "Scenes" / "Main.json").empty());
    Rt().RunFor(1.0);
    app::StackPages* stack = app::StackPages::Instance();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->Types(), std::vector<app::PageType>{app::PageType::Main});
    // The list is kept by hand, so a new page type has to be added here to be tried. Each page is
    // hidden again before the next is shown, which means each one opens from the main page alone.
    // The runs after showing and hiding leave time for both to finish.
    for (app::PageType type : {app::PageType::Setting, app::PageType::Politics, app::PageType::Exit,
                               app::PageType::ShowAD, app::PageType::Mods, app::PageType::MyMods}) {
        EXPECT_NE(stack->PageShow(type), nullptr) << engine::EnumName(type);
        Rt().RunFor(1.2);
        stack->PageHide();
        Rt().RunFor(1.2);
    }
    // Six shows and six hides must cancel out: a page left behind or one hidden too many would
    // change this list.
    EXPECT_EQ(stack->Types(), std::vector<app::PageType>{app::PageType::Main});
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// Every shipped locale has every entry of every table, and every record of
// the catalogue has its texts, its pictures and its file.
TEST_F(ContentTest, TheCatalogueAndItsTablesAreCompleteInEveryLocale)
{
    engine::Localization localization({kContentDir / "Localization", {}, "en", {}});
    localization.Initialize();
    Rt().Frame();
    ASSERT_TRUE(localization.IsInitialized());
    ASSERT_GE(localization.AvailableLocales().size(), 6u);
    const auto catalogue = engine::Resources::Load<app::ModsContainer>(app::ModsContainer::kResourcePath);
    ASSERT_NE(catalogue, nullptr);
    const auto& records = catalogue->Records();
    EXPECT_GE(records->Count(), 12u);
    std::size_t rewarded = 0;
    std::set<std::string> ids;
    for (std::size_t i = 0; i < records->Count(); ++i) {
        const auto record = records->Record(i);
        ASSERT_NE(record, nullptr);
        // Favourites and installed files are remembered by id: one per record.
        EXPECT_TRUE(ids.insert(record->Id()).second) << record->ResourcePath() << " repeats id " << record->Id();
        EXPECT_FALSE(record->Tags.empty()) << record->ResourcePath();
        // Only the length of ten characters is checked, not what they say.
        EXPECT_EQ(record->Updated.size(), 10u) << record->ResourcePath() << ": " << record->Updated;
        rewarded += record->IsShowRewardAdAfterOpenMod() ? 1 : 0;
        EXPECT_NE(record->Icon, nullptr) << record->ResourcePath();
        // No screenshots at all is allowed; the loop below then checks nothing.
        EXPECT_LE(record->Screenshots.size(), 5u) << record->ResourcePath();
        for (const auto& shot : record->Screenshots) {
            EXPECT_NE(shot, nullptr) << record->ResourcePath();
        }
        // The path is relative to StreamingAssets. A missing file and a folder of that name both
        // fail.
        EXPECT_TRUE(std::filesystem::is_regular_file(kContentDir / "StreamingAssets" / record->ModPath()))
            << record->ModPath();
        // The name and description are looked up by the table and entry the record names. The last
        // two lookups depend on the locale alone: its own name and its flag.
        for (const engine::Locale& locale : localization.AvailableLocales()) {
            EXPECT_TRUE(localization.FindString(record->ModName().table, record->ModName().entry, locale));
            EXPECT_TRUE(localization.FindString(record->Description().table, record->Description().entry, locale));
            EXPECT_TRUE(localization.FindString("UI", "Language.Name", locale));
            EXPECT_NE(localization.GetAsset<engine::Sprite>("Flags", "Flag", locale), nullptr) << locale.Code();
        }
    }
    EXPECT_GE(rewarded, 2u);
    // Every table the list names holds the same entries in every locale.
    std::ifstream list(kContentDir / "Localization" / "Locales.json");
    const nlohmann::json locales = nlohmann::json::parse(list);
    for (const std::string& table : locales.at("stringTables").get<std::vector<std::string>>()) {
        // Reads a table's file straight from disk, not through Localization, so a text supplied by
        // a fallback cannot hide a gap. It returns the entry names and reports an empty text on
        // the way.
        const auto entries = [&](const engine::Locale& locale) {
            std::ifstream in(kContentDir / "Localization" / table / (locale.Code() + ".json"));
            std::set<std::string> names;
            // Kept in a local: a range-for over a member of a temporary
            // reads the table after it is gone.
            const nlohmann::json file = nlohmann::json::parse(in);
            for (const auto& [name, text] : file.at("entries").items()) {
                EXPECT_FALSE(text.get<std::string>().empty()) << table << " " << locale.Code() << " " << name;
                names.insert(name);
            }
            return names;
        };
        // Comparing whole sets catches both a missing and a surplus entry: against a reference of
        // {A, B}, a locale with {A, C} fails although the counts agree.
        const auto reference = entries(localization.DefaultLocale());
        for (const engine::Locale& locale : localization.AvailableLocales()) {
            EXPECT_EQ(entries(locale), reference) << table << " " << locale.Code();
        }
    }
    // A fallback to the default locale is logged: none may happen.
    EXPECT_FALSE(log->Contains("using 'en'"));
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

}  // namespace
