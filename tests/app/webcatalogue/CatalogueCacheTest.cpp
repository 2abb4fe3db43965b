// The cache's compact file: a start opens it instead of reading every
// records shard, and one that is missing or does not check out is made
// again from the shards, so that the catalogue still shows whole.
#include "tests/app/webcatalogue/WebCatalogueFixture.h"

#include "engine/platform/Sha256.h"
#include "support/FileHelpers.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using apptest::WebCatalogueFixture;
namespace wc = app::webcatalogue;

class CatalogueCacheTest : public WebCatalogueFixture {
protected:
    // Stores the published shards as a check would and makes the entry
    // file current, naming no compact file (as a cache from before them).
    wc::CurrentState Fill(const wc::PublishResult& published)
    {
        fs::create_directories(cache.IncomingFolder());
        for (const wc::ShardRef& shard : published.entry.shards) {
            const fs::path download = cache.IncomingFolder() / (shard.sha256 + ".download");
            fs::copy_file(site / shard.path, download);
            std::string error;
            EXPECT_TRUE(cache.StoreShard(shard, download, shard.path, error)) << error;
        }
        wc::CurrentState state;
        state.url = "http://127.0.0.1:9/catalogue.json";
        state.entryBytes = enginetest::ReadFile(site / "catalogue.json");
        state.signatureHex = enginetest::ReadFile(site / "catalogue.json.sig");
        state.signatureHex.pop_back();
        std::string error;
        EXPECT_TRUE(cache.WriteCurrent(state, error)) << error;
        return state;
    }

    std::optional<wc::LoadedCatalogue> Load(std::string& error) const
    {
        return cache.Load(apptest::kTestCataloguePublicKeyHex, {}, {}, error);
    }

    // The ids and English names the loaded catalogue shows.
    static std::vector<std::string> Shown(const wc::LoadedCatalogue& loaded)
    {
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < loaded.records->Count(); ++i) {
            const auto record = loaded.records->Record(i);
            const auto& english = loaded.strings.at("en");
            shown.push_back(record == nullptr ? "(broken)" : record->Id() + ": " + english.at(record->ModName().entry));
        }
        return shown;
    }

    wc::CatalogueCache cache{temporary / "data" / "catalogue"};
};

struct CompactDamage {
    const char* name;
    const char* reason;
};

TEST_F(CatalogueCacheTest, AStartOpensTheCompactFileAndMakesItAgainWhenItDoesNotCheckOut)
{
    const auto published = Publish(5);
    Fill(published);
    const std::vector<std::string> whole{"Alpha: Alpha in English", "Beta: Beta in English"};
    std::string error;
    // A cache from before compact files: one is made, and named from then on.
    auto loaded = Load(error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->remade, "no compact file is named");
    EXPECT_EQ(Shown(*loaded), whole);
    const fs::path compact = cache.CompactFile(loaded->state);
    ASSERT_TRUE(fs::is_regular_file(compact));
    EXPECT_EQ(cache.ReadCurrent(error)->compactSha256, engine::Sha256::OfFile(compact.string()));
    // The records shards are not read again: the compact file holds them.
    for (const wc::ShardRef& shard : published.entry.shards) {
        if (shard.kind == wc::ShardKind::Records) {
            fs::remove(cache.ShardFile(shard.sha256));
        }
    }
    loaded = Load(error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->remade, "");
    EXPECT_EQ(Shown(*loaded), whole);
    loaded.reset();
    Fill(published);
    ASSERT_TRUE(Load(error)) << error;
    const std::string good = enginetest::ReadFile(compact);

    const std::vector<CompactDamage> cases = {
        {"gone", "not there, or not a regular file"},
        {"a byte changed", "its SHA-256 differs from the one written"},
        {"cut short", "bytes where"},
        {"a link to a good copy", "not there, or not a regular file"},
    };
    for (const CompactDamage& damage : cases) {
        SCOPED_TRACE(damage.name);
        const std::string name = damage.name;
        fs::remove(compact);
        if (name == "a byte changed") {
            std::string bytes = good;
            bytes[bytes.size() - 2] ^= 0x20;
            enginetest::WriteFile(compact, bytes);
        } else if (name == "cut short") {
            enginetest::WriteFile(compact, good.substr(0, good.size() / 2));
        } else if (name == "a link to a good copy") {
            enginetest::WriteFile(temporary / "copy.shelfcat", good);
            fs::create_symlink(temporary / "copy.shelfcat", compact);
        }
        loaded = Load(error);
        ASSERT_TRUE(loaded) << error;
        EXPECT_NE(loaded->remade.find(damage.reason), std::string::npos) << loaded->remade;
        EXPECT_NE(loaded->remade.find(compact.string()), std::string::npos) << loaded->remade;
        EXPECT_EQ(Shown(*loaded), whole);
        EXPECT_EQ(enginetest::ReadFile(compact), good);
        EXPECT_FALSE(fs::is_symlink(compact));
        loaded = Load(error);
        ASSERT_TRUE(loaded) << error;
        EXPECT_EQ(loaded->remade, "");
    }
    // Without the shards to make it from, nothing shows from the cache.
    loaded.reset();
    fs::remove(compact);
    fs::remove_all(cache.Folder() / "shards");
    EXPECT_FALSE(Load(error));
    EXPECT_NE(error.find("shards"), std::string::npos) << error;
}

// An update killed after it wrote its compact file whole but before the
// state named it leaves a file that nothing will open; the next start
// removes it and keeps the named one. With no state stored, none is kept;
// a state that does not read keeps them all for the start to report.
TEST_F(CatalogueCacheTest, AStartRemovesTheCompactFilesThatTheStateDoesNotName)
{
    const auto published = Publish(5);
    Fill(published);
    std::string error;
    auto loaded = Load(error);
    ASSERT_TRUE(loaded) << error;
    const fs::path named = cache.CompactFile(loaded->state);
    loaded.reset();
    const fs::path unnamed = named.parent_path() / (std::string(64, 'a') + named.extension().string());
    fs::copy_file(named, unnamed);

    cache.RemoveLeftovers();
    EXPECT_TRUE(fs::is_regular_file(named));
    EXPECT_FALSE(fs::exists(unnamed));
    ASSERT_TRUE(Load(error)) << error;

    fs::copy_file(named, unnamed);
    enginetest::WriteFile(cache.Folder() / "current.json", "{ not json");
    cache.RemoveLeftovers();
    EXPECT_TRUE(fs::exists(named));
    EXPECT_TRUE(fs::exists(unnamed));

    fs::remove(cache.Folder() / "current.json");
    cache.RemoveLeftovers();
    EXPECT_FALSE(fs::exists(named));
    EXPECT_FALSE(fs::exists(unnamed));
}

}  // namespace
