#include "engine/host/HostOptions.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine::HostOptions;
using engine::ParseHostOptions;

struct GoodCase {
    std::vector<std::string> args;
    bool (*check)(const HostOptions&);
};

TEST(HostOptionsTest, GoodCommandLinesSetTheirOptions)
{
    const GoodCase cases[] = {
        {{}, [](const HostOptions& o) { return !o.isHeadless && o.width == 1080 && o.height == 1920 && !o.hasSize; }},
        {{"--headless", "--script", "a/b.script"},
         [](const HostOptions& o) { return o.isHeadless && o.script == "a/b.script"; }},
        {{"--size", "540x960"}, [](const HostOptions& o) { return o.width == 540 && o.height == 960 && o.hasSize; }},
        {{"--safe-area", "0,80,1080,1760"},
         [](const HostOptions& o) {
             return o.safeArea && o.safeArea->y == 80.0f && o.safeArea->width == 1080.0f &&
                    o.safeArea->height == 1760.0f;
         }},
        {{"--step", "0.02"}, [](const HostOptions& o) { return o.step == 0.02; }},
        {{"--scene", "Gallery", "--demo"}, [](const HostOptions& o) { return o.scene == "Gallery" && o.isDemo; }},
        {{"--content", "/c", "--data-dir", "/d"},
         [](const HostOptions& o) { return o.contentDir == "/c" && o.dataDir == "/d"; }},
        {{"--help"}, [](const HostOptions& o) { return o.wantsHelp; }},
        {{"--version"}, [](const HostOptions& o) { return o.wantsVersion; }},
    };
    for (const GoodCase& c : cases) {
        const auto result = ParseHostOptions(c.args);
        EXPECT_TRUE(result.IsOk()) << result.error;
        EXPECT_TRUE(c.check(result.options)) << testing::PrintToString(c.args);
    }
}

TEST(HostOptionsTest, BadCommandLinesAreUsageErrorsNamingTheOption)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "--bogus"},
        {{"--script"}, "--script"},
        {{"--size", "1080"}, "--size"},
        {{"--size", "0x100"}, "--size"},
        {{"--size", "10x10x10"}, "--size"},
        {{"--size", "axb"}, "--size"},
        {{"--safe-area", "1,2,3"}, "--safe-area"},
        {{"--safe-area", "0,0,-5,10"}, "--safe-area"},
        {{"--step", "0"}, "--step"},
        {{"--step", "fast"}, "--step"},
        // Every number is finite and in range: "nan" slipped through the
        // sign checks, and a step too small for the clock to move made
        // waits endless.
        {{"--safe-area", "nan,0,10,10"}, "--safe-area"},
        {{"--safe-area", "0,0,inf,10"}, "--safe-area"},
        {{"--safe-area", "0,0,10,nan"}, "--safe-area"},
        {{"--safe-area", "1e30,0,10,10"}, "--safe-area"},
        {{"--step", "5e-324"}, "--step"},
        {{"--step", "1e-9"}, "--step"},
        {{"--step", "nan"}, "--step"},
        {{"--size", "100000x100"}, "--size"},
        {{"--scene", "../etc"}, "--scene"},
        {{"--demo", "--script", "x.script"}, "--demo"},
        {{"--headless", "extra"}, "extra"},
    };
    for (const auto& [args, mentioned] : cases) {
        const auto result = ParseHostOptions(args);
        EXPECT_FALSE(result.IsOk()) << testing::PrintToString(args);
        EXPECT_NE(result.error.find(mentioned), std::string::npos) << result.error;
    }
}

TEST(HostOptionsTest, DataFolderFollowsXdgThenHome)
{
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string xdgBackup = savedXdg != nullptr ? savedXdg : "";
    setenv("XDG_DATA_HOME", "/xdg", 1);
    HostOptions withXdg;
    engine::ResolveFolders(withXdg, {});
    EXPECT_EQ(withXdg.dataDir, std::filesystem::path("/xdg/addonshelf"));

    unsetenv("XDG_DATA_HOME");
    HostOptions withHome;
    engine::ResolveFolders(withHome, {});
    EXPECT_EQ(withHome.dataDir, std::filesystem::path(std::getenv("HOME")) / ".local/share/addonshelf");

    HostOptions given;
    given.dataDir = "/given";
    engine::ResolveFolders(given, {});
    EXPECT_EQ(given.dataDir, std::filesystem::path("/given"));
    if (savedXdg != nullptr) {
        setenv("XDG_DATA_HOME", xdgBackup.c_str(), 1);
    }
}

TEST(HostOptionsTest, ContentFolderPrefersTheInstalledOneBesideTheBinary)
{
    const enginetest::TemporaryFolder temporary{"addonshelf-options"};
    const std::filesystem::path& root = temporary.Path();
    std::filesystem::create_directories(root / "bin");
    HostOptions fallback;
    engine::ResolveFolders(fallback, root / "bin" / "addonshelf");
    EXPECT_FALSE(fallback.contentDir.empty());
    EXPECT_NE(fallback.contentDir, root / "share/addonshelf/content");

    std::filesystem::create_directories(root / "share/addonshelf/content");
    HostOptions installed;
    engine::ResolveFolders(installed, root / "bin" / "addonshelf");
    EXPECT_EQ(installed.contentDir, std::filesystem::weakly_canonical(root / "share/addonshelf/content"));
}

}  // namespace
