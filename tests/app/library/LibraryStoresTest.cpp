// The favourites and the installed index on disk: what survives a restart (a
// new store on the same file), what a broken file does (named in the log,
// kept aside, an empty store, nothing else touched), and the installed
// index's markers against the catalogue's record and the stored file.
#include "app/library/Favourites.h"
#include "app/library/InstalledMods.h"
#include "support/EngineFixture.h"
#include "support/FileHelpers.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using app::Favourites;
using app::InstalledMods;
using app::InstallState;
using enginetest::ReadFile;
using enginetest::WriteFile;

// Both stores work on paths in one temporary folder. No state file exists until a test or a store
// writes it, so a test starts with empty stores.
class LibraryStoresTest : public enginetest::EngineFixture {
protected:
    enginetest::TemporaryFolder root{"addonshelf-library"};
    fs::path favouritesFile = root / "Favourites.json";
    fs::path installedFile = root / "Installed.json";
    fs::path saveFolder = root / "FillData";

    // What a delivery of a record leaves in the index.
    static app::InstalledMod Taken(const std::string& id, const std::string& key, std::int64_t revision = 1,
                                   std::string recordSha = {}, std::string sha = {}, std::string at = {})
    {
        // The size is left unset: the index takes it from the stored file when it records the
        // entry.
        app::InstalledMod taken;
        taken.id = id;
        taken.fileKey = key;
        taken.revision = revision;
        taken.recordSha256 = std::move(recordSha);
        taken.sha256 = std::move(sha);
        taken.installedAt = std::move(at);
        return taken;
    }

    // Has to run before Record, which refuses an entry whose file is not in the save folder.
    void Store(const std::string& key, const std::string& bytes) { WriteFile(saveFolder / key, bytes); }
};

TEST_F(LibraryStoresTest, FavouritesSurviveARestartIncludingIdsTheCatalogueNoLongerHas)
{
    {
        // The inner scope ends this store before the file is opened again, so the second one can
        // know only what reached the disk.
        Favourites favourites(favouritesFile);
        EXPECT_TRUE(favourites.Set("more-ores", true));
        // The store keeps an id without asking whether the catalogue has it, so a star is still
        // there if the record returns.
        EXPECT_TRUE(favourites.Set("gone-from-catalogue", true));
        EXPECT_TRUE(favourites.Set("sky-islands", true));
        EXPECT_TRUE(favourites.Set("sky-islands", false));
    }
    Favourites reopened(favouritesFile);
    EXPECT_EQ(reopened.Ids(), (std::set<std::string, std::less<>>{"gone-from-catalogue", "more-ores"}));
    EXPECT_FALSE(reopened.Contains("sky-islands"));
    // Changes are written by way of a ".temp" file beside the real one; none may be left behind.
    EXPECT_FALSE(fs::exists(favouritesFile.string() + ".temp"));
}

TEST_F(LibraryStoresTest, FavouritesRaiseTheirChangeOnlyWhenAStarChanges)
{
    Favourites favourites(favouritesFile);
    std::vector<std::string> changed;
    favourites.OnChanged.Subscribe([&](const std::string& id) { changed.push_back(id); });
    // Toggle stars "a" and raises the event, Set to the same value raises nothing, and the second
    // Toggle unstars it and raises the event again: two events from three calls.
    favourites.Toggle("a");
    favourites.Set("a", true);
    favourites.Toggle("a");
    EXPECT_EQ(changed, (std::vector<std::string>{"a", "a"}));
    // An empty id and one a byte over the limit are refused, so the count stays at zero.
    EXPECT_FALSE(favourites.Set("", true));
    EXPECT_FALSE(favourites.Set(std::string(Favourites::kMaxIdBytes + 1, 'x'), true));
    EXPECT_EQ(favourites.Count(), 0u);
}

TEST_F(LibraryStoresTest, BrokenStateFilesAreNamedKeptAsideAndStartEmpty)
{
    struct Case {
        const char* name;
        const char* favourites;
        const char* installed;
    };
    // In each case both stores get a broken file. The name describes the installed file best: for
    // "escaping key" and "negative size" the favourites hold an empty id and a number in place of
    // text. One bad entry is enough to reject a whole file, as the valid "a" beside the 3 shows.
    const std::vector<Case> cases = {
        {"not JSON", "{\"favourites\": [\"a\",", "[{]"},
        {"wrong shape", "[\"a\"]", "{\"installed\": {}}"},
        {"wrong entry", "{\"favourites\": [\"a\", 3]}", "{\"installed\": [{\"id\": \"a\", \"file\": \"a.bin\"}]}"},
        {"escaping key", "{\"favourites\": [\"\"]}",
         "{\"installed\": [{\"id\": \"a\", \"revision\": 1, \"file\": \"../../etc/passwd\", \"size\": 1}]}"},
        {"negative size", "{\"favourites\": [1]}",
         "{\"installed\": [{\"id\": \"a\", \"revision\": 1, \"file\": \"a.bin\", \"size\": -4}]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case, so that the numbering of the files kept aside starts again.
        enginetest::TemporaryFolder folder{"addonshelf-broken"};
        const fs::path favouritesPath = folder / "Favourites.json";
        const fs::path installedPath = folder / "Installed.json";
        const fs::path other = folder / "Localization.json";
        WriteFile(favouritesPath, c.favourites);
        WriteFile(installedPath, c.installed);
        WriteFile(other, "{\"selectedLocale\": \"de\"}");
        WriteFile(folder / "FillData" / "a.bin", "x");
        // Leaves only this case's messages for the checks on the two paths.
        log->Clear();

        Favourites favourites(favouritesPath);
        InstalledMods installed(installedPath, folder / "FillData");
        EXPECT_EQ(favourites.Count(), 0u);
        EXPECT_TRUE(installed.Entries().empty());
        EXPECT_TRUE(log->Contains(favouritesPath.string()));
        EXPECT_TRUE(log->Contains(installedPath.string()));
        EXPECT_FALSE(fs::exists(favouritesPath));
        // The file kept aside holds the original bytes, so its content can still be recovered by
        // hand.
        EXPECT_EQ(ReadFile(favouritesPath.string() + ".broken"), c.favourites);
        EXPECT_EQ(ReadFile(installedPath.string() + ".broken"), c.installed);
        // A neighbouring state file and the stored mod are not touched, even though the index has
        // lost its entries.
        EXPECT_EQ(ReadFile(other), "{\"selectedLocale\": \"de\"}");
        EXPECT_TRUE(fs::exists(folder / "FillData" / "a.bin"));

        // The next change writes a fresh file; a second broken one does not
        // replace the first one kept aside.
        favourites.Set("b", true);
        // A temporary store reads the file back, which shows that the change was written and not
        // only held in memory.
        EXPECT_TRUE(Favourites(favouritesPath).Contains("b"));
        WriteFile(favouritesPath, "nonsense");
        Favourites again(favouritesPath);
        EXPECT_EQ(ReadFile(favouritesPath.string() + ".broken"), c.favourites);
        // The first ".broken" name is taken, so the second file gets a numbered one.
        EXPECT_EQ(ReadFile(favouritesPath.string() + ".broken-2"), "nonsense");
    }
}

TEST_F(LibraryStoresTest, ALeftoverTemporaryFileGoesAndTheStoredStateStays)
{
    WriteFile(favouritesFile, "{\"favourites\": [\"a\"]}");
    // Cut off in the middle, as an interrupted write would leave it. The complete file counts; the
    // temporary one is deleted when the store opens and its content is not used.
    WriteFile(favouritesFile.string() + ".temp", "{\"favourites\": [");
    Favourites favourites(favouritesFile);
    EXPECT_TRUE(favourites.Contains("a"));
    EXPECT_FALSE(fs::exists(favouritesFile.string() + ".temp"));
}

TEST_F(LibraryStoresTest, InstalledEntriesSurviveARestartWithWhatWasTaken)
{
    // Five bytes, which come back as the entry's size of 5 although Taken gives no size.
    Store("mods/a.shelfmod", "12345");
    {
        InstalledMods installed(installedFile, saveFolder);
        ASSERT_TRUE(installed.Record(Taken("a", "mods/a.shelfmod", 3, "aa11", "bb22", "2026-12-25T04:00:00Z")));
    }
    InstalledMods reopened(installedFile, saveFolder);
    const auto entries = reopened.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, "a");
    EXPECT_EQ(entries[0].revision, 3);
    EXPECT_EQ(entries[0].recordSha256, "aa11");
    EXPECT_EQ(entries[0].fileKey, "mods/a.shelfmod");
    EXPECT_EQ(entries[0].size, 5);
    EXPECT_EQ(entries[0].sha256, "bb22");
    EXPECT_EQ(entries[0].installedAt, "2026-12-25T04:00:00Z");
}

TEST_F(LibraryStoresTest, TheMarkerFollowsTheCataloguesRecord)
{
    struct Case {
        const char* name;
        std::int64_t takenRevision;
        const char* takenRecordSha;
        const char* downloadedSha;
        std::int64_t catalogueRevision;
        const char* catalogueSha;
        InstallState expected;
    };
    // Any difference in revision counts, also a catalogue that went back from 2 to 1. With equal
    // revisions the hashes decide, and the hash of the downloaded file goes before the one the
    // record named: with "abc" recorded, "fff" downloaded and "abc" in the catalogue, the mod
    // needs an update. Without a hash in the catalogue there is nothing to compare and the
    // revision alone decides.
    const std::vector<Case> cases = {
        {"same revision, no hashes", 1, "", "", 1, "", InstallState::Installed},
        {"newer revision", 1, "", "", 2, "", InstallState::UpdateAvailable},
        {"older revision", 2, "", "", 1, "", InstallState::UpdateAvailable},
        {"same hash", 1, "abc", "", 1, "abc", InstallState::Installed},
        {"record hash changed", 1, "abc", "", 1, "def", InstallState::UpdateAvailable},
        {"download hash differs", 1, "abc", "fff", 1, "abc", InstallState::UpdateAvailable},
        {"download hash matches", 1, "", "abc", 1, "abc", InstallState::Installed},
        {"catalogue names no hash", 1, "abc", "", 1, "", InstallState::Installed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enginetest::TemporaryFolder folder{"addonshelf-marker"};
        WriteFile(folder / "FillData" / "a.bin", "x");
        InstalledMods installed(folder / "Installed.json", folder / "FillData");
        ASSERT_TRUE(installed.Record(Taken("a", "a.bin", c.takenRevision, c.takenRecordSha, c.downloadedSha)));
        EXPECT_EQ(installed.StateOf("a", c.catalogueRevision, c.catalogueSha), c.expected);
        // An id that was not recorded has no marker, whatever else the index holds.
        EXPECT_EQ(installed.StateOf("b", 1, ""), InstallState::NotInstalled);
    }
}

TEST_F(LibraryStoresTest, AStoredFileThatWentDropsItsMarker)
{
    Store("a.bin", "x");
    Store("b.bin", "y");
    InstalledMods installed(installedFile, saveFolder);
    installed.Record(Taken("a", "a.bin"));
    installed.Record(Taken("b", "b.bin"));
    fs::remove(saveFolder / "a.bin");
    // The index checks that the file exists and does not rely on its entry alone. The entry is
    // dropped from memory and, as the reopened index below shows, from the disk.
    EXPECT_EQ(installed.StateOf("a", 1, ""), InstallState::NotInstalled);
    ASSERT_EQ(installed.Entries().size(), 1u);
    EXPECT_EQ(InstalledMods(installedFile, saveFolder).Entries().at(0).id, "b");
    // Neither gets an entry: "c.bin" is not in the save folder, and the other key leads out of it.
    EXPECT_FALSE(installed.Record(Taken("c", "c.bin")));
    EXPECT_FALSE(installed.Record(Taken("d", "../outside.bin")));
}

TEST_F(LibraryStoresTest, RemoveDeletesTheStoredFileAndItsEntry)
{
    Store("a.bin", "x");
    // Has no entry in the index, so it shows that Remove deletes one mod's file and not the
    // folder's content.
    Store("keep.bin", "y");
    InstalledMods installed(installedFile, saveFolder);
    installed.Record(Taken("a", "a.bin"));
    std::string error;
    ASSERT_TRUE(installed.Remove("a", error)) << error;
    EXPECT_FALSE(fs::exists(saveFolder / "a.bin"));
    EXPECT_TRUE(fs::exists(saveFolder / "keep.bin"));
    EXPECT_TRUE(InstalledMods(installedFile, saveFolder).Entries().empty());
    // The first call took the entry away, so a second one fails and names the id in `error`.
    EXPECT_FALSE(installed.Remove("a", error));
    EXPECT_NE(error.find("'a' is not installed"), std::string::npos);
}

}  // namespace
