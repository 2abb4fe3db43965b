#include "tests/app/webcatalogue/WebCatalogueFixture.h"

#include "support/ChildProcess.h"
#include "support/NginxServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

namespace fs = std::filesystem;
using apptest::WebCatalogueFixture;
using enginetest::NginxServer;

class CatalogueKillTest : public WebCatalogueFixture {
protected:
    // Runs the program on `data` with a script that checks `url`; kills it
    // after `killAfter` unless it ends first. Returns how long it ran.
    std::chrono::steady_clock::duration Run(const fs::path& data, const std::string& url,
                                            std::optional<std::chrono::microseconds> killAfter)
    {
        WriteText(temporary / "check.script",
                  "set-catalogue " + url + " " + apptest::kTestCataloguePublicKeyHex + "\nrefresh-catalogue\nquit\n");
        std::vector<std::string> args{ADDONSHELF_PROGRAM, "--headless", "--data-dir",
                                      data.string(),      "--script",   (temporary / "check.script").string(),
                                      "--locale",         "en"};
        const auto start = std::chrono::steady_clock::now();
        enginetest::ChildProcess program(args, {});
        EXPECT_TRUE(program.IsRunning()) << program.Error();
        if (killAfter) {
            std::this_thread::sleep_for(*killAfter);
            program.Kill();
        } else {
            program.Wait(std::chrono::seconds(60));
        }
        return std::chrono::steady_clock::now() - start;
    }

    // What the next start reads from `data`: the version and the records of
    // its compact file, which must open as it was left (not be made again).
    std::pair<std::int64_t, std::size_t> Cached(const fs::path& data) const
    {
        app::webcatalogue::CatalogueCache cache(data / "catalogue");
        std::string error;
        const auto loaded = cache.Load(apptest::kTestCataloguePublicKeyHex, {}, {}, error);
        EXPECT_TRUE(!loaded || loaded->remade.empty()) << loaded->remade;
        return loaded ? std::make_pair(loaded->entry.version, loaded->records->Count())
                      : std::make_pair(std::int64_t{0}, std::size_t{0});
    }
};

TEST_F(CatalogueKillTest, AKilledUpdateLeavesTheOldOrTheNewCatalogueWholeAndNoTemporaryFile)
{
    ADDONSHELF_REQUIRE_NGINX();
    // Version 5 from the shipped content, version 6 with a record more and
    // one record a shard, so that an update writes many files.
    WriteContent(source, {"Alpha", "Beta"}, "first");
    Publish(5, 1);
    NginxServer server(site);
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    const std::string url = server.Url("/catalogue.json");
    const fs::path old = temporary / "old-data";
    Run(old, url, std::nullopt);
    ASSERT_EQ(Cached(old), std::make_pair(std::int64_t{5}, std::size_t{2}));

    WriteContent(source, {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"}, "second");
    Publish(6, 1);
    // How long a whole update takes, then kills spread over that time.
    const fs::path whole = temporary / "whole-data";
    fs::copy(old, whole, fs::copy_options::recursive);
    const auto duration = Run(whole, url, std::nullopt);
    ASSERT_EQ(Cached(whole), std::make_pair(std::int64_t{6}, std::size_t{5}));

    constexpr int kKills = 12;
    int sawOld = 0;
    int sawNew = 0;
    for (int i = 0; i < kKills; ++i) {
        SCOPED_TRACE(i);
        const fs::path data = temporary / ("kill-" + std::to_string(i));
        fs::copy(old, data, fs::copy_options::recursive);
        const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(duration * (i + 1) / kKills);
        Run(data, url, delay);
        const auto [version, records] = Cached(data);
        EXPECT_TRUE((version == 5 && records == 2) || (version == 6 && records == 5))
            << "version " << version << " with " << records << " records";
        sawOld += version == 5 ? 1 : 0;
        sawNew += version == 6 ? 1 : 0;
        // The next start removes what the killed one left half-written.
        app::webcatalogue::WebCatalogueOptions options = Options({});
        options.dataFolder = data;
        app::webcatalogue::WebCatalogue next(options);
        for (const auto& entry : fs::recursive_directory_iterator(data / "catalogue")) {
            EXPECT_NE(entry.path().extension(), ".temp") << entry.path();
            EXPECT_NE(entry.path().extension(), ".download") << entry.path();
        }
        // Only the compact file of the catalogue shown stays: one the
        // killed update wrote whole but never named goes too.
        std::vector<fs::path> compact;
        for (const auto& entry : fs::directory_iterator(data / "catalogue" / "compact")) {
            compact.push_back(entry.path());
        }
        EXPECT_EQ(compact.size(), 1u) << ::testing::PrintToString(compact);
    }
    // Not asserted (it depends on the machine's speed), but shown.
    std::printf("kills that left version 5: %d, version 6: %d\n", sawOld, sawNew);
}

}  // namespace
