// The catalogue file: the shipped records written into one file and read
// back give the same columns, the same records and the same search
// results; a damaged file is refused with the part that is wrong, and a
// damaged record is named with its file and place.
#include "app/AppTypes.h"
#include "app/catalogue/CompactCatalogue.h"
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
#include "support/FileHelpers.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using enginetest::kContentDir;

// Writes the shipped records into a catalogue file and checks that reading it back gives the same
// data, the same search results and clear refusals. The constructor loads the records through the
// resource system and writes them to a file in a temporary folder, so a test starts with a good
// file. A test then reopens it through Open, and may first rewrite it with a new Writer or spoil
// its bytes with Damage. The records held in memory stay the reference that results are compared
// with, by index, so both sides must keep the same order.
class CompactCatalogueTest : public enginetest::EngineFixture {
protected:
    CompactCatalogueTest()
        : resources(kContentDir / "Resources"), localization({kContentDir / "Localization", {}, "en", {}})
    {
        engine::RegisterUiTypes();
        app::RegisterAppTypes();
        engine::ImageDecoder::Install(std::make_unique<engine::SdlImageDecoder>());
        localization.Initialize();
        Rt().Frame();
        shipped = engine::Resources::Load<app::ModsContainer>(app::ModsContainer::kResourcePath)->Records();
        app::CompactCatalogue::Writer writer;
        // Records are added in index order, so record i of the file is record i of the shipped
        // set. EXPECT is used because gtest's fatal ASSERT macros cannot stand in a constructor; a
        // failure is recorded and the test body still runs.
        for (std::size_t i = 0; i < shipped->Count(); ++i) {
            EXPECT_TRUE(writer.Add(*shipped->Record(i)));
        }
        std::string error;
        EXPECT_TRUE(writer.Write(file, error)) << error;
    }

    std::shared_ptr<const app::CompactCatalogue> Open(std::string& error) const
    {
        // The label is passed apart from the path; the broken-record test expects this same text
        // in the logged error.
        return app::CompactCatalogue::Open(file, "Catalogue.shelfcat", error);
    }

    // The file's bytes with `bytes` put at `offset` (or cut there when empty).
    void Damage(std::size_t offset, const std::string& bytes) const
    {
        std::string content = enginetest::ReadFile(file);
        if (bytes.empty()) {
            content.resize(offset);
        } else {
            // Overwrites in place, so the file keeps its length as long as the bytes fit:
            // "SHELFCAX" at 0 replaces bytes 0 to 7. An offset past the end would throw here,
            // while the cut above would pad the file with zeros instead.
            content.replace(offset, bytes.size(), bytes);
        }
        enginetest::WriteFile(file, content);
    }

    engine::ResourceCache resources;
    engine::Localization localization;
    std::shared_ptr<const app::CompactCatalogue> shipped;
    enginetest::TemporaryFolder folder{"addonshelf-catalogue"};
    // Must stay declared after folder, whose path it reads. Both are initialized before the
    // constructor's body runs, which is where the file is written.
    fs::path file = folder.Path() / "Catalogue.shelfcat";
};

TEST_F(CompactCatalogueTest, TheFileGivesBackEveryRecordAndTheColumnsOfTheRecordsItWasWrittenFrom)
{
    std::string error;
    const auto opened = Open(error);
    ASSERT_NE(opened, nullptr) << error;
    // Fatal, because the loop below uses one index for both catalogues.
    ASSERT_EQ(opened->Count(), shipped->Count());
    const app::CatalogueColumns& a = shipped->Columns();
    const app::CatalogueColumns& b = opened->Columns();
    // Text columns are compared by their whole blob and the others element by element, so a
    // shifted or missing entry shows up even where the records would still read well.
    EXPECT_EQ(a.ids.Blob(), b.ids.Blob());
    EXPECT_EQ(a.texts.Blob(), b.texts.Blob());
    EXPECT_EQ(a.textRefs, b.textRefs);
    EXPECT_EQ(a.tags, b.tags);
    EXPECT_EQ(a.kinds, b.kinds);
    EXPECT_EQ(a.versionNames.Blob(), b.versionNames.Blob());
    EXPECT_EQ(a.versionIds, b.versionIds);
    EXPECT_EQ(a.updated.Blob(), b.updated.Blob());
    for (std::size_t i = 0; i < shipped->Count(); ++i) {
        const auto from = shipped->Record(i);
        const auto read = opened->Record(i);
        ASSERT_NE(read, nullptr) << i;
        EXPECT_EQ(read->Id(), from->Id());
        EXPECT_EQ(read->GetModName(), from->GetModName());
        EXPECT_EQ(read->GetDescription(), from->GetDescription());
        EXPECT_EQ(read->ModPath(), from->ModPath());
        EXPECT_EQ(read->IsShowRewardAdAfterOpenMod(), from->IsShowRewardAdAfterOpenMod());
        EXPECT_EQ(read->Version, from->Version);
        EXPECT_EQ(read->Kind, from->Kind);
        EXPECT_EQ(read->Tags, from->Tags);
        EXPECT_EQ(read->Updated, from->Updated);
        EXPECT_EQ(read->Revision, from->Revision);
        // Checked first, since two null icons would pass the comparison that follows.
        ASSERT_NE(read->Icon, nullptr);
        // Pictures are the resources' own, shared with every other user.
        EXPECT_EQ(read->Icon, from->Icon);
        EXPECT_EQ(read->Screenshots, from->Screenshots);
        // A record in use is the same object each time it is asked for.
        EXPECT_EQ(opened->Record(i), read);
    }
    EXPECT_EQ(opened->Find("PocketPets"), shipped->Find("PocketPets"));
    // No records at all is a catalogue too (its columns are all empty).
    std::string emptyError;
    ASSERT_TRUE(app::CompactCatalogue::Writer().Write(folder / "Empty.shelfcat", emptyError)) << emptyError;
    const auto empty = app::CompactCatalogue::Open(folder / "Empty.shelfcat", "Empty.shelfcat", emptyError);
    ASSERT_NE(empty, nullptr) << emptyError;
    EXPECT_EQ(empty->Count(), 0u);
    EXPECT_EQ(opened->Find("Nothing"), std::nullopt);
    // The index one past the last, 12 for twelve records, gives null.
    EXPECT_EQ(opened->Record(opened->Count()), nullptr);
}

TEST_F(CompactCatalogueTest, SearchChipsAndOrderFindTheSameRecordsInTheFileAsInTheRecords)
{
    std::string error;
    const auto opened = Open(error);
    ASSERT_NE(opened, nullptr) << error;
    // One filter for each source. Find returns record indices, so the results can be compared
    // directly because both catalogues hold the records in the same order.
    app::ModsFilter fromRecords(shipped->Columns());
    app::ModsFilter fromFile(opened->Columns());
    app::ModsFilterSettings byName;
    byName.order = app::ModsOrder::Name;
    app::ModsFilterSettings worldsNewest;
    worldsNewest.showWorlds = true;
    worldsNewest.order = app::ModsOrder::Newest;
    app::ModsFilterSettings version;
    version.gameVersion = "4.3";
    // Five queries with four settings each make twenty comparisons, with default, name and newest
    // order, a kind chip and a version chip among them.
    for (const std::string_view query : {"", "is", "REDSTONE", "caves", "zzz"}) {
        for (const app::ModsFilterSettings& settings : {app::ModsFilterSettings{}, byName, worldsNewest, version}) {
            EXPECT_EQ(fromFile.Find(query, settings), fromRecords.Find(query, settings)) << query;
        }
    }
    EXPECT_EQ(fromFile.Versions(), fromRecords.Versions());
    // Keeps the comparisons from passing merely because both filters find nothing.
    EXPECT_FALSE(fromFile.Find("redstone", {}).empty());
}

// The bytes are a std::string because they may hold zeros, which would end a C string early. The
// error is the part of the message that must appear, not the whole of it.
struct DamageCase {
    const char* name;
    std::size_t offset;
    std::string bytes;  // empty: the file is cut at the offset
    const char* error;
};

TEST_F(CompactCatalogueTest, ADamagedFileIsRefusedWithThePartThatIsWrong)
{
    // Copies the number in the machine's own byte order; on a little-endian machine 11 becomes 0B
    // 00 00 00.
    auto u32 = [](std::uint32_t value) {
        std::string bytes(4, '\0');
        std::memcpy(bytes.data(), &value, 4);
        return bytes;
    };
    // The offsets go through the header first: eight bytes of magic at 0, the format at 8, the
    // record count at 12. A count of 11 is one less than the twelve kinds stored, so the two
    // disagree, while 2000000 is over the limit of 1000000 and is refused for that.
    const std::vector<DamageCase> cases = {
        {"empty", 0, "", "shorter than expected (0 bytes)"},
        {"other magic", 0, "SHELFCAX", "not a catalogue file"},
        {"newer format", 8, u32(2), "catalogue format 2; this version of the app reads format 1"},
        {"other count", 12, u32(11), "kinds: 12 records, but the header says 11"},
        {"too many", 12, u32(2'000'000), "2000000 records; at most 1000000 are read"},
        {"huge columns", 20, u32(7), "columns of"},
        {"ids past the end", 24 + 4, u32(9), "ids: runs past the end of the columns"},
        {"cut in the columns", 100, "", "shorter than expected"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // Each case needs a freshly written file, or it would start from the damage of the case
        // before; the first one leaves no bytes at all.
        app::CompactCatalogue::Writer writer;
        for (std::size_t i = 0; i < shipped->Count(); ++i) {
            writer.Add(*shipped->Record(i));
        }
        ASSERT_TRUE(writer.Write(file, error)) << error;
        Damage(c.offset, c.bytes);
        EXPECT_EQ(Open(error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Records cut short after whole columns.
    std::string error;
    app::CompactCatalogue::Writer writer;
    writer.Add(*shipped->Record(0));
    ASSERT_TRUE(writer.Write(file, error)) << error;
    // Record data comes last in the file, so losing one byte leaves the header and columns whole
    // and only the length of the records is wrong.
    Damage(static_cast<std::size_t>(fs::file_size(file)) - 1, "");
    EXPECT_EQ(Open(error), nullptr);
    EXPECT_NE(error.find("bytes of records expected after the columns"), std::string::npos) << error;
    // mkfifo fails when the path already exists, so the regular file goes first. Opening a FIFO
    // for reading normally waits for a writer, so a reader that did not guard against this would
    // hang the test instead of failing it.
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(Open(error), nullptr);
    EXPECT_EQ(error, "the header: not a regular file");
}

TEST_F(CompactCatalogueTest, ABrokenRecordIsNamedOnceWithItsFileAndPlaceAndTheOthersStillRead)
{
    // The last record's JSON ends the file: break its closing brace.
    Damage(static_cast<std::size_t>(fs::file_size(file)) - 1, "!");
    std::string error;
    const auto opened = Open(error);
    ASSERT_NE(opened, nullptr) << error;
    const std::size_t last = opened->Count() - 1;
    // Asked twice on purpose: both calls give null, yet the log below must hold a single error, so
    // the failure is reported once and not on each request.
    EXPECT_EQ(opened->Record(last), nullptr);
    EXPECT_EQ(opened->Record(last), nullptr);
    EXPECT_NE(opened->Record(0), nullptr);
    const auto errors = log->Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    // Places count from zero, so the last of twelve records is record 11.
    EXPECT_NE(errors[0].find("Catalogue.shelfcat: record 11"), std::string::npos) << errors[0];
}

TEST_F(CompactCatalogueTest, ExtrasBesideARecordsFieldsAreBoundOnlyWhenTheRecordIsMade)
{
    // Each record names a word of its own beside its fields.
    app::CompactCatalogue::Writer writer;
    for (std::size_t i = 0; i < shipped->Count(); ++i) {
        // The word carries the record's index, so the check below can tell whose extras were
        // bound.
        const nlohmann::json extras = {{"Word", "word " + std::to_string(i)}};
        ASSERT_TRUE(writer.Add(*shipped->Record(i), &extras));
    }
    std::string error;
    ASSERT_TRUE(writer.Write(file, error)) << error;
    // Captured by reference in bind, so it has to outlive each call that makes a record.
    std::vector<std::pair<std::string, std::string>> bound;
    app::RecordExtras extras;
    // Lists the keys that belong to the extras; without this the reader refuses the record, as the
    // plain catalogue below shows.
    extras.keys = {"Word"};
    extras.bind = [&bound](app::ModData& record, const nlohmann::json& json) {
        bound.emplace_back(record.Id(), json.at("Word").get<std::string>());
        // Changes a real field, which proves that the record handed out is the one bind has worked
        // on.
        record.Version = "bound";
    };
    const auto opened = app::CompactCatalogue::Open(file, "Catalogue.shelfcat", error, extras);
    ASSERT_NE(opened, nullptr) << error;
    // Opening binds nothing; the first call comes from Record.
    EXPECT_TRUE(bound.empty());
    const auto third = opened->Record(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Version, "bound");
    EXPECT_EQ(third->Id(), shipped->Record(2)->Id());
    // The same record again is the one already made: bound once.
    EXPECT_EQ(opened->Record(2), third);
    // Exactly one entry, for index 2: no neighbour was made along the way and the second request
    // did not bind again.
    EXPECT_EQ(bound, (std::vector<std::pair<std::string, std::string>>{{third->Id(), "word 2"}}));
    // Without the extras the reader takes the word for a field it lacks.
    const auto plain = app::CompactCatalogue::Open(file, "Catalogue.shelfcat", error);
    ASSERT_NE(plain, nullptr) << error;
    // The file itself still opens; only the record with the unknown key is refused, and the log
    // names that key.
    EXPECT_EQ(plain->Record(2), nullptr);
    const auto errors = log->Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("Word"), std::string::npos) << errors[0];
    log->Clear();
}

}  // namespace
