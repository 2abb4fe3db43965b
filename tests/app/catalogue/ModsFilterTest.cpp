// Search, chips and order over the catalogue the app ships, in English and
// in Ukrainian (English texts are searched too, as a fallback).
#include "app/AppTypes.h"
#include "app/catalogue/ModsContainer.h"
#include "app/catalogue/ModsFilter.h"
#include "engine/data/ResourceCache.h"
#include "engine/data/Resources.h"
#include "engine/host/sdl/SdlImageDecoder.h"
#include "engine/localization/Localization.h"
#include "engine/ui/ImageDecoder.h"
#include "engine/ui/UiSystems.h"
#include "support/ContentDir.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using enginetest::kContentDir;

// Checks which records ModsFilter finds, and in what order, over the shipped catalogue. The
// constructor sets up the engine in English and loads the catalogue; a test builds a filter on its
// columns, and Find turns the indices it returns into ids through IdsOf. Expected ids are written
// out by hand, so a change to the shipped records or their translations means changing these lists
// too. Results also depend on state outside the filter: the selected language and the favourites
// predicate.
class ModsFilterTest : public enginetest::EngineFixture {
protected:
    ModsFilterTest() : resources(kContentDir / "Resources"), localization({kContentDir / "Localization", {}, "en", {}})
    {
        engine::RegisterUiTypes();
        app::RegisterAppTypes();
        engine::ImageDecoder::Install(std::make_unique<engine::SdlImageDecoder>());
        localization.Initialize();
        Rt().Frame();
        catalogue = engine::Resources::Load<app::ModsContainer>(app::ModsContainer::kResourcePath);
        // The lists below spell out twelve records, so a catalogue that has grown or shrunk is
        // reported here as well as in the tests that fail from it.
        EXPECT_EQ(catalogue->Records()->Count(), 12u);
    }

    std::vector<std::string> IdsOf(const std::vector<std::uint32_t>& found) const
    {
        std::vector<std::string> ids;
        for (const std::uint32_t index : found) {
            // The indices only make sense for the catalogue whose columns the filter was built on.
            // The order found is kept, so comparing ids checks the order too.
            ids.push_back(catalogue->Records()->Record(index)->Id());
        }
        return ids;
    }

    std::vector<std::string> Find(app::ModsFilter& filter, std::string_view query,
                                  const app::ModsFilterSettings& settings = {}) const
    {
        return IdsOf(filter.Find(query, settings));
    }

    engine::ResourceCache resources;
    engine::Localization localization;
    std::shared_ptr<app::ModsContainer> catalogue;
};

using Ids = std::vector<std::string>;

// The order in which an empty query with default settings returns the records.
const Ids kAll = {"FurniturePlus", "SkyIslands",   "KnightsPack", "MoreOres",     "DesertTemple", "FarmFriends",
                  "PixelRobots",   "MedievalTown", "PocketPets",  "ShadowNinjas", "FrozenCaves",  "CircuitHelpers"};

// The name also becomes part of the gtest test name, so it must be unique and made of letters,
// digits or underscores.
struct QueryCase {
    const char* name;
    const char* locale;
    const char* query;
    Ids expected;
};

// gtest finds this by argument lookup, so it must stay in the namespace of QueryCase. Without it a
// failure would print the struct's raw bytes.
void PrintTo(const QueryCase& c, std::ostream* out)
{
    *out << c.name;
}

// The escaped accent is the UTF-8 form of the combining acute U+0301, which follows the A as a
// character of its own; the hex escape ends at V because V is no hex digit. "skins" finds
// KnightsPack alone, though the chip test below lists three skins, so a query looks at texts and
// not at the kind.
const QueryCase kQueryCases[] = {
    {"AnEmptyQueryShowsEverythingInOrder", "en", "", kAll},
    {"OnlySpacesIsAnEmptyQuery", "en", "   ", kAll},
    {"ANameMatchesWhateverItsCase", "en", "SKY", {"SkyIslands"}},
    {"APartOfAWordMatches", "en", "rob", {"PixelRobots"}},
    {"TagsAndDescriptionsMatch", "en", "animals", {"FarmFriends", "PocketPets"}},
    {"SpacesAroundTheQueryAreDropped", "en", " tools ", {"MoreOres", "CircuitHelpers"}},
    {"NothingMatchesAWordNoRecordHas", "en", "qqq", {}},
    {"AccentsInTheQueryAreIgnored", "en", "CA\xCC\x81VE", {"FrozenCaves"}},
    {"CyrillicFoldsCase", "uk", "ОСТРОВІ", {"SkyIslands"}},
    {"CyrillicDescriptionsMatch", "uk", "печери", {"FrozenCaves"}},
    {"EnglishIsSearchedBesideTheLanguage", "uk", "skins", {"KnightsPack"}},
    {"ACyrillicStemMatches", "uk", "лицар", {"KnightsPack"}},
    {"ACyrillicQueryThatMatchesNothing", "uk", "щщщ", {}},
    {"AnUmlautMatchesItsPlainLetter", "de", "mobel", {"FurniturePlus"}},
    {"AnUmlautInTheQueryMatchesTheSame", "de", "MÖBEL", {"FurniturePlus"}},
};

// Joins the fixture with gtest's parameter interface, so each row of the table gets the same
// loaded catalogue.
class ModsQueryTest : public ModsFilterTest, public testing::WithParamInterface<QueryCase> {};

TEST_P(ModsQueryTest, TheQueryFindsTheRecordsTheTableNames)
{
    const QueryCase& c = GetParam();
    // Selected before the filter is built; the next test covers a switch made afterwards.
    localization.SetSelectedLocale(engine::Locale(c.locale));
    app::ModsFilter filter(catalogue->Records()->Columns());
    EXPECT_EQ(Find(filter, c.query), c.expected);
}

// Names each test after its row instead of its index in the table.
INSTANTIATE_TEST_SUITE_P(Shipped, ModsQueryTest, testing::ValuesIn(kQueryCases),
                         [](const testing::TestParamInfo<QueryCase>& test) { return std::string(test.param.name); });

TEST_F(ModsFilterTest, ASwitchOfLanguageSearchesTheNewTexts)
{
    app::ModsFilter filter(catalogue->Records()->Columns());
    // This search comes before the switch on purpose: the filter has already worked with English
    // texts, and the same object must then find the Ukrainian ones.
    EXPECT_EQ(Find(filter, "печери"), Ids{});
    localization.SetSelectedLocale(engine::Locale("uk"));
    EXPECT_EQ(Find(filter, "печери"), Ids{"FrozenCaves"});
}

TEST_F(ModsFilterTest, ChipsCombineKindVersionAndFavourites)
{
    app::ModsFilter filter(catalogue->Records()->Columns());
    app::ModsFilterSettings settings;
    // With no kind chip set all kinds are shown; setting one leaves only that kind, here five of
    // the twelve.
    settings.showMods = true;
    EXPECT_EQ(Find(filter, "", settings),
              (Ids{"FurniturePlus", "MoreOres", "FarmFriends", "PocketPets", "CircuitHelpers"}));
    // Settings add up: the kind chip is still on, so version 4.3 takes FarmFriends and PocketPets
    // out of the five.
    settings.gameVersion = "4.3";
    EXPECT_EQ(Find(filter, "", settings), (Ids{"FurniturePlus", "MoreOres", "CircuitHelpers"}));
    // SkyIslands is marked as well but is not among the records the other chips leave, so MoreOres
    // alone remains.
    app::ModMarks::SetFavourite([](std::string_view id) { return id == "MoreOres" || id == "SkyIslands"; });
    settings.onlyFavourites = true;
    EXPECT_EQ(Find(filter, "", settings), (Ids{"MoreOres"}));
    // Records that name no version match every version.
    settings = {};
    settings.showSkins = true;
    settings.gameVersion = "4.0";
    EXPECT_EQ(Find(filter, "", settings), (Ids{"KnightsPack", "PixelRobots", "ShadowNinjas"}));
    // PixelRobots drops out between 4.0 and 3.9, so it does name versions and 3.9 is not one of
    // them.
    settings.gameVersion = "3.9";
    EXPECT_EQ(Find(filter, "", settings), (Ids{"KnightsPack", "ShadowNinjas"}));
    // A search narrows what the chips leave.
    EXPECT_EQ(Find(filter, "ninja", settings), (Ids{"ShadowNinjas"}));
    // The predicate is static and would outlive this test. Failed EXPECT checks do not leave the
    // body early, so this line is still reached after one.
    app::ModMarks::SetFavourite(nullptr);
}

TEST_F(ModsFilterTest, TheVersionsAreTheCataloguesOwnInTheirNumbersOrder)
{
    app::ModsFilter filter(catalogue->Records()->Columns());
    // Each version is listed once, though several records share 4.3, and the shorter 3.9 comes
    // before 3.9.5.
    EXPECT_EQ(filter.Versions(), (Ids{"3.9", "3.9.5", "3.9.8", "4.0", "4.1", "4.3", "4.4"}));
}

TEST_F(ModsFilterTest, OrderByNameFollowsTheLanguageAndNewestComesFirst)
{
    app::ModsFilter filter(catalogue->Records()->Columns());
    app::ModsFilterSettings settings;
    settings.order = app::ModsOrder::Name;
    EXPECT_EQ(Find(filter, "", settings),
              (Ids{"CircuitHelpers", "DesertTemple", "FarmFriends", "FrozenCaves", "FurniturePlus", "KnightsPack",
                   "MedievalTown", "MoreOres", "PixelRobots", "PocketPets", "ShadowNinjas", "SkyIslands"}));
    // Ukrainian puts І right after И, long before the end of the alphabet
    // where its code point lies: "Піксельні" comes before "Помічники".
    localization.SetSelectedLocale(engine::Locale("uk"));
    // The same filter must sort again by the translated names: MoreOres moves from eighth to first
    // and CircuitHelpers from first to eighth.
    EXPECT_EQ(Find(filter, "", settings),
              (Ids{"MoreOres", "FarmFriends", "PocketPets", "FrozenCaves", "FurniturePlus", "SkyIslands", "PixelRobots",
                   "CircuitHelpers", "DesertTemple", "MedievalTown", "KnightsPack", "ShadowNinjas"}));
    settings.order = app::ModsOrder::Newest;
    EXPECT_EQ(Find(filter, "", settings),
              (Ids{"FarmFriends", "FrozenCaves", "MoreOres", "PocketPets", "SkyIslands", "PixelRobots",
                   "CircuitHelpers", "DesertTemple", "ShadowNinjas", "KnightsPack", "MedievalTown", "FurniturePlus"}));
}

TEST_F(ModsFilterTest, TheMatchInANameCoversWholeLetters)
{
    // Offset and length count bytes of the original name, not letters of the folded one: M and b
    // take one byte each and ö takes two, so three letters give a length of 4. A length of 3 would
    // end the match before the b.
    EXPECT_EQ(app::ModsFilter::MatchInName("Möbel Plus", "MOB"), (std::pair<std::size_t, std::size_t>{0, 4}));
    EXPECT_EQ(app::ModsFilter::MatchInName("Sky Islands", "isl"), (std::pair<std::size_t, std::size_t>{4, 3}));
    // Only the first value tells that nothing matched, so callers have to test it before using the
    // length.
    EXPECT_EQ(app::ModsFilter::MatchInName("Sky Islands", "sea").first, std::string::npos);
}

}  // namespace
