/*
 * Writes a folder of locale and table files and checks how a Localization built on it chooses a
 * locale, looks up entries and drives labels and images. The fixture puts the files in place
 * first; Make then constructs, initializes and runs one frame, after which lookups give translated
 * text. At startup the requested, stored and desktop codes are tried in that order before the
 * default, and a later choice is stored in the data folder for the next instance. Labels and
 * images reach the current instance without being handed it.
 */
#include "engine/data/ResourceCache.h"
#include "engine/localization/Localization.h"
#include "engine/localization/LocalizationTypes.h"
#include "engine/localization/LocalizedImage.h"
#include "engine/localization/LocalizedText.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiAssetLoaders.h"
#include "support/TemporaryFolder.h"
#include "support/UiSceneFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace {

using engine::Locale;
using engine::Localization;
using engine::LocalizationSettings;

// Parameters, not lambda captures: a coroutine keeps its parameters.
engine::Task<> LookUp(std::string& text, std::thread::id& resumedOn)
{
    // The string is a local of the coroutine and so survives the wait, but text and resumedOn
    // refer to the caller's variables, which must outlive the task.
    engine::LocalizedString hello;
    hello.table = "Extra";
    hello.entry = "Hello";
    text = co_await hello.GetLocalizedStringAsync();
    // This line runs only after the wait, so it records the thread on which the coroutine was
    // resumed.
    resumedOn = std::this_thread::get_id();
}

class LocalizationTest : public enginetest::UiSceneFixture {
protected:
    LocalizationTest()
    {
        engine::RegisterLocalizationTypes();
        // English is the default, and the order of the three codes is the one the tests expect
        // back. The tables named here are the folders written below, with one file per locale.
        Write("Locales.json", R"({"default": "en", "locales": ["en", "de", "uk"],
            "stringTables": ["UI", "Extra"], "assetTables": ["Flags"]})");
        // The entry Only exists in English alone, which is what the fallback test depends on.
        Write("UI/en.json", R"({"entries": {"Title": "Addon Shelf", "Mods": "Browse mods", "Only": "English only"}})");
        Write("UI/de.json", R"({"entries": {"Title": "Addon-Regal", "Mods": "Mods ansehen"}})");
        Write("UI/uk.json", R"({"entries": {"Title": "Полиця доповнень", "Mods": "Переглянути моди"}})");
        Write("Extra/en.json", R"({"entries": {"Hello": "Hello"}})");
        Write("Extra/de.json", R"({"entries": {"Hello": "Hallo"}})");
        Write("Extra/uk.json", R"({"entries": {"Hello": "Привіт"}})");
        Write("Flags/en.json", R"({"entries": {"Flag": "Flags/en"}})");
        Write("Flags/de.json", R"({"entries": {"Flag": "Flags/de"}})");
        Write("Flags/uk.json", R"({"entries": {"Flag": "Flags/uk"}})");
    }

    void Write(const std::string& relative, const std::string& text) const
    {
        const auto path = tables / relative;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed by the end of the
        // statement, before any test can read it.
        std::ofstream(path, std::ios::binary) << text;
    }

    std::unique_ptr<Localization> Make(std::string requested = {}, std::vector<std::string> desktop = {})
    {
        auto localization = std::make_unique<Localization>(
            LocalizationSettings{tables, data, std::move(requested), std::move(desktop)});
        localization->Initialize();
        // Initialization completes on a later frame, so without this one the caller would get an
        // instance that is not ready.
        Rt().Frame();
        return localization;
    }

    // The label starts with a recognisable template text, so a test can tell whether the lookup
    // replaced it. The component must be given its string after the label exists on the same
    // object.
    engine::TextLabel& LocalizedLabel(const std::string& entry)
    {
        engine::GameObject& object = Label(entry, *canvas, {0, 0}, "template text");
        object.AddComponent<engine::LocalizedText>().SetString({{"UI", entry}});
        return *object.GetComponent<engine::TextLabel>();
    }

    enginetest::TemporaryFolder temporary{"addonshelf-localization"};
    std::filesystem::path tables = temporary / "Localization";
    // Only a path at first: tests that plant a stored choice create the folder themselves, and
    // otherwise storing a choice has to create it.
    std::filesystem::path data = temporary / "data";
};

TEST_F(LocalizationTest, LocalesKeepTheListOrderAndInitializationCompletesOnALaterFrame)
{
    // Built by hand and not with Make, which would already have run a frame and hidden the
    // unfinished state checked next.
    Localization localization({tables, data, "", {}});
    localization.Initialize();
    EXPECT_FALSE(localization.IsInitialized());
    auto waiting = Localization::InitializationOperation();
    EXPECT_FALSE(waiting.IsDone());
    Rt().Frame();
    Rt().Frame();
    EXPECT_TRUE(waiting.IsDone());
    ASSERT_TRUE(localization.IsInitialized());
    ASSERT_EQ(localization.AvailableLocales().size(), 3u);
    EXPECT_EQ(localization.AvailableLocales()[1].Code(), "de");
    EXPECT_EQ(localization.AvailableLocales()[2].Code(), "uk");
    EXPECT_EQ(localization.SelectedLocale().Code(), "en");
}

TEST_F(LocalizationTest, AMissingEntryFallsBackToTheDefaultLocaleLoggedOncePerEntry)
{
    auto localization = Make("de");
    EXPECT_EQ(localization->GetString("UI", "Title"), "Addon-Regal");
    EXPECT_EQ(localization->GetString("UI", "Only"), "English only");
    // Asked twice on purpose: the repeat must return the same text but add no second line to the
    // log.
    EXPECT_EQ(localization->GetString("UI", "Only"), "English only");
    EXPECT_EQ(localization->GetString("UI", "Only", Locale("uk")), "English only");
    int reports = 0;
    for (const auto& line : log->Messages(engine::LogLevel::Information)) {
        reports += line.find("no entry 'Only'") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(reports, 2);  // once for de, once for uk
    // Nowhere at all: the entry's name, with an error, never a blank label.
    EXPECT_EQ(localization->GetString("UI", "Nowhere"), "Nowhere");
    EXPECT_TRUE(log->Contains("table 'UI' has no entry 'Nowhere' for 'de' nor for the default locale"));
}

TEST_F(LocalizationTest, ABrokenTableFileIsNamedAndTheRestStillLoads)
{
    // The JSON stops in the middle of its object, so the whole German UI table is lost and Title
    // falls back to English.
    Write("UI/de.json", R"({"entries": {"Title": "Addon-Regal", )");
    // Here only one entry is bad, a number where text belongs; it alone is dropped, and Bye from
    // the same file is still found.
    Write("Extra/uk.json", R"({"entries": {"Hello": 5, "Bye": "Бувай"}})");
    auto localization = Make("de");
    EXPECT_TRUE(log->Contains((tables / "UI" / "de.json").string() + ": invalid JSON"));
    EXPECT_TRUE(log->Contains((tables / "Extra" / "uk.json").string() + ": entry 'Hello' holds number"));
    EXPECT_EQ(localization->GetString("UI", "Title"), "Addon Shelf");  // fell back
    EXPECT_EQ(localization->GetString("Extra", "Hello"), "Hallo");
    EXPECT_EQ(localization->GetString("Extra", "Bye", Locale("uk")), "Бувай");
}

TEST_F(LocalizationTest, AMissingLocaleListLeavesTheDefaultLocaleAndLabelsTheirTemplateText)
{
    std::filesystem::remove(tables / "Locales.json");
    auto localization = Make();
    EXPECT_TRUE(log->Contains((tables / "Locales.json").string()));
    ASSERT_EQ(localization->AvailableLocales().size(), 1u);
    // With no list to name a default, English is still selected as the only locale.
    EXPECT_EQ(localization->SelectedLocale().Code(), "en");
    engine::TextLabel& label = LocalizedLabel("Title");
    // No table is known without the list, and the label then keeps its own text instead of showing
    // the entry's name.
    EXPECT_EQ(label.Text(), "template text");
}

struct StartupCase {
    // Becomes part of the test's name in the instantiation below, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    std::string requested;
    std::string stored;  // empty: nothing stored
    std::vector<std::string> desktop;
    std::string expected;
    // How many codes are reported as not available before one is accepted or the default is taken.
    int unavailableLines;
};

// The files and helpers come from the first base, GetParam from the second.
class StartupLocaleTest : public LocalizationTest, public testing::WithParamInterface<StartupCase> {};

TEST_P(StartupLocaleTest, TheFirstAvailableRuleWins)
{
    const StartupCase& c = GetParam();
    if (!c.stored.empty()) {
        // The stored choice must be on disk before Make, because it is read during initialization.
        std::filesystem::create_directories(data);
        std::ofstream(data / "Localization.json") << R"({"selectedLocale": ")" << c.stored << R"("})";
    }
    auto localization = Make(c.requested, c.desktop);
    EXPECT_EQ(localization->SelectedLocale().Code(), c.expected);
    int lines = 0;
    for (const auto& line : log->Messages(engine::LogLevel::Information)) {
        lines += line.find("is not available") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, c.unavailableLines);
}

// In the desktop row fr-FR matches nothing and costs one line, then uk-UA finds uk through its
// language part. In the row of unknown codes fr, xx and es are each tried and reported, which
// makes three lines before the default is used.
INSTANTIATE_TEST_SUITE_P(
    Rules, StartupLocaleTest,
    testing::Values(StartupCase{"RequestedBeatsEverything", "uk", "de", {"de-DE"}, "uk", 0},
                    StartupCase{"StoredBeatsDesktop", "", "de", {"uk-UA"}, "de", 0},
                    StartupCase{"DesktopRegionFindsItsLanguage", "", "", {"fr-FR", "uk-UA"}, "uk", 1},
                    StartupCase{"UnknownCodesFallThroughToTheDefault", "fr", "xx", {"es"}, "en", 3},
                    StartupCase{"CaseDoesNotMatter", "DE", "", {}, "de", 0},
                    StartupCase{"NothingGivenIsTheDefault", "", "", {}, "en", 0}),
    [](const testing::TestParamInfo<StartupCase>& param) { return std::string(param.param.name); });

TEST_F(LocalizationTest, TheChoiceIsStoredWholeAndRememberedByTheNextRun)
{
    {
        // The block ends this instance before the second one is made, so the second can know the
        // choice only from the file.
        auto first = Make();
        int changes = 0;
        engine::ScopedSubscription counting(first->OnSelectedLocaleChanged, [&](const Locale&) { ++changes; });
        first->SetSelectedLocale(Locale("uk"));
        // Selecting the current locale again must not raise the event, so the count stays at 1.
        first->SetSelectedLocale(Locale("uk"));
        EXPECT_EQ(changes, 1);
        // A locale outside the list is refused with an exception, and the earlier selection stays
        // in force.
        EXPECT_THROW(first->SetSelectedLocale(Locale("fr")), std::invalid_argument);
        EXPECT_EQ(first->SelectedLocale().Code(), "uk");
        EXPECT_TRUE(std::filesystem::exists(data / "Localization.json"));
        EXPECT_FALSE(std::filesystem::exists(data / "Localization.json.temp"));
    }
    // The desktop asks for German, so getting Ukrainian shows that the stored choice was read and
    // comes first.
    auto second = Make("", {"de"});
    EXPECT_EQ(second->SelectedLocale().Code(), "uk");
}

// Deep nesting in the locale list (in the list itself or as one of its
// names) crashed the start when a message printed the value.
TEST_F(LocalizationTest, ADeeplyNestedLocaleListIsOneLineNamingTheFile)
{
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The first value nests the list itself 100000 levels deep; the second is a list whose second
    // name is an array nested 300 deep.
    for (const std::string& locales : {deep, "[\"en\", " + std::string(300, '[') + std::string(300, ']') + "]"}) {
        // Cleared on each pass so that errors[0] belongs to the file just written.
        log->Clear();
        Write("Locales.json", R"({"default": "en", "stringTables": ["UI"], "locales": )" + locales + "}");
        auto localization = Make();
        EXPECT_EQ(localization->SelectedLocale().Code(), "en");
        const auto errors = log->Messages(engine::LogLevel::Error);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find((tables / "Locales.json").string()), std::string::npos) << errors[0];
        for (const auto& error : errors) {
            // The nested values are 200000 and 600 characters long, so a message that quoted
            // either in full would exceed the limit.
            EXPECT_LT(error.size(), 300u) << "no message quotes the nested value";
        }
    }
}

TEST_F(LocalizationTest, TheStoredChoiceIsReadWithinBoundsAfterItsLeftoverGoes)
{
    std::filesystem::create_directories(data);
    // The leftover and the stored file name different locales, neither of them the default, so the
    // selected one shows whether either was used.
    std::ofstream(data / "Localization.json.temp") << R"({"selectedLocale": "uk"})";
    // The file is valid JSON, so only its size can rule it out: 70000 bytes of padding exceed 64
    // KiB, which is 65536.
    std::ofstream(data / "Localization.json")
        << R"({"selectedLocale": "de", "padding": ")" << std::string(70000, ' ') << R"("})";
    auto localization = Make();
    EXPECT_FALSE(std::filesystem::exists(data / "Localization.json.temp"));
    EXPECT_EQ(localization->SelectedLocale().Code(), "en") << "a file of 70 KB is no stored choice";
    EXPECT_TRUE(log->Contains((data / "Localization.json").string() + ": cannot read the file (larger than 64 KiB)"));
}

TEST_F(LocalizationTest, KeptLabelsFollowTheLocaleAtOnce)
{
    auto localization = Make();
    engine::TextLabel& title = LocalizedLabel("Title");
    engine::TextLabel& mods = LocalizedLabel("Mods");
    EXPECT_EQ(title.Text(), "Addon Shelf");
    // No frame runs between this call and the checks, so the labels must be updated within the
    // call itself.
    localization->SetSelectedLocale(Locale("uk"));
    EXPECT_EQ(title.Text(), "Полиця доповнень");
    EXPECT_EQ(mods.Text(), "Переглянути моди");
}

TEST_F(LocalizationTest, AsyncLookupsResumeOnTheMainThreadAfterInitializationAndNeverOnADestroyedLabel)
{
    // Not made with Make, since the labels and the lookup must start waiting before initialization
    // has finished.
    Localization localization({tables, data, "de", {}});
    engine::TextLabel& kept = LocalizedLabel("Title");
    engine::TextLabel& doomed = LocalizedLabel("Mods");
    localization.Initialize();
    const auto mainThread = std::this_thread::get_id();
    std::thread::id resumedOn;
    std::string text;
    auto lookup = LookUp(text, resumedOn);
    EXPECT_EQ(kept.Text(), "template text");
    // Destroyed while its lookup is still pending; when that lookup resumes it must leave the
    // label alone, and the log is checked for exceptions at the end.
    engine::Destroy(doomed.GetGameObject());
    Rt().RunFrames(3);
    EXPECT_TRUE(lookup.IsDone());
    EXPECT_EQ(text, "Hallo");
    EXPECT_EQ(resumedOn, mainThread);
    EXPECT_EQ(kept.Text(), "Addon-Regal");
    EXPECT_TRUE(log->Messages(engine::LogLevel::Exception).empty());
}

TEST_F(LocalizationTest, AnImageShowsTheSpriteOfTheSelectedLocaleAndAnyLocaleOnRequest)
{
    // Needed for the small JSON files below to load as sprites.
    engine::RegisterUiAssetLoaders();
    const auto resourcesRoot = temporary / "Resources";
    // 1x1 PNGs are not needed: sprite assets written as data files suffice.
    for (const char* code : {"en", "de", "uk"}) {
        std::filesystem::create_directories(resourcesRoot / "Flags");
        std::ofstream(resourcesRoot / "Flags" / (std::string(code) + ".json")) << R"({"type": "Sprite"})";
    }
    // Nobody is handed the cache, yet the sprites load through it. Declared before the
    // localization, it also outlives it.
    engine::ResourceCache resources(resourcesRoot);
    auto localization = Make("de");
    engine::GameObject& object = Box("Flag", *canvas, {0, 0}, {10, 10});
    auto& image = object.AddComponent<engine::Image>();
    object.AddComponent<engine::LocalizedImage>().SetSprite({{"Flags", "Flag"}});
    Rt().Frame();
    ASSERT_NE(image.GetSprite(), nullptr);
    EXPECT_EQ(image.GetSprite()->ResourcePath(), "Flags/de");
    localization->SetSelectedLocale(Locale("uk"));
    // Unlike a label's text, the new sprite is given a frame to arrive.
    Rt().Frame();
    EXPECT_EQ(image.GetSprite()->ResourcePath(), "Flags/uk");
    engine::LocalizedAsset flag;
    flag.table = "Flags";
    flag.entry = "Flag";
    const Locale englishLocale("en");
    auto english = flag.LoadAssetAsync<engine::Sprite>(englishLocale);
    // English is not the selected locale, and its sprite is there without another frame; Result is
    // read only once the operation is known to be done.
    ASSERT_TRUE(english.IsDone());
    EXPECT_EQ(english.Result()->ResourcePath(), "Flags/en");
}

TEST(LocaleCodeTest, WellFormedTagsAreAcceptedAndDesktopSettingsConverted)
{
    // The language part has two or three letters in either case, and further parts follow after
    // single hyphens.
    for (const char* good : {"en", "pt-BR", "sr-Latn", "zh-Hant-TW", "EN", "gsw"}) {
        EXPECT_TRUE(engine::IsValidLocaleCode(good)) << good;
    }
    // Among these are a language part of one or four letters, a digit in it, an underscore, an
    // empty part, and a part of nine letters. Codes name table files such as UI/de.json, so ../x
    // must not pass either.
    for (const char* bad : {"", "e", "en_US", "en-", "-en", "e1", "en--US", "abcd", "en-abcdefghi", "../x"}) {
        EXPECT_FALSE(engine::IsValidLocaleCode(bad)) << bad;
    }
    // The underscore becomes a hyphen, and the encoding after the dot or the modifier after the @
    // is dropped, so sr_RS@latin loses its script and gives sr-RS.
    EXPECT_EQ(engine::LocaleCodeFromPosix("de_DE.UTF-8"), "de-DE");
    EXPECT_EQ(engine::LocaleCodeFromPosix("sr_RS@latin"), "sr-RS");
    EXPECT_EQ(engine::LocaleCodeFromPosix("uk"), "uk");
    // C and POSIX name no language, so there is no code to return.
    EXPECT_EQ(engine::LocaleCodeFromPosix("C.UTF-8"), std::nullopt);
    EXPECT_EQ(engine::LocaleCodeFromPosix("POSIX"), std::nullopt);
}

}  // namespace
