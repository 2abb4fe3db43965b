/*
 * Checks the host's command line and the folders derived from it. ParseHostOptions turns arguments
 * into a HostOptions or a one-line error; ResolveFolders then fills in the data, state, content
 * and streaming assets folders while respecting those already given. The table-driven folder cases
 * supply their environment through a lookup function, whereas the later tests change the process
 * environment or build a folder tree on disk. Each resolution starts from a fresh HostOptions,
 * because a folder that is already set counts as given.
 */
#include "engine/host/HostOptions.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::HostOptions;
using engine::ParseHostOptions;

// Pairs a command line with a predicate over the parsed result, so that a case checks only the
// fields it cares about.
struct GoodCase {
    std::vector<std::string> args;
    // A plain function pointer: the lambdas in the table convert to it only as long as they
    // capture nothing.
    bool (*check)(const HostOptions&);
};

TEST(HostOptionsTest, GoodCommandLinesSetTheirOptions)
{
    // The accepted limits are pinned here and their rejected neighbours in the next test: 64 and
    // 4096 pass for a side of --size, 63 and 4097 do not; 0.001 and 1 pass for --step, 0.0009 and
    // 1.5 do not. --name=VALUE splits at the first equals sign, so --script=a=b.script yields
    // a=b.script. --scene fills either scene or sceneFile, depending on whether the value is a
    // name or a .json path, and a later --scene replaces the earlier one and clears the other
    // field.
    const GoodCase cases[] = {
        {{}, [](const HostOptions& o) { return !o.isHeadless && o.width == 1080 && o.height == 1920 && !o.hasSize; }},
        {{"--headless", "--script", "a/b.script"},
         [](const HostOptions& o) { return o.isHeadless && o.script == "a/b.script"; }},
        {{"--size", "540x960"}, [](const HostOptions& o) { return o.width == 540 && o.height == 960 && o.hasSize; }},
        {{"--safe-area", "0,80,1080,1760"},
         [](const HostOptions& o) {
             // The area has to be present before its members are read. It fits the default
             // 1080x1920 screen, since 80 + 1760 = 1840 stays below 1920.
             return o.safeArea && o.safeArea->y == 80.0f && o.safeArea->width == 1080.0f &&
                    o.safeArea->height == 1760.0f;
         }},
        {{"--step", "0.02"}, [](const HostOptions& o) { return o.step == 0.02; }},
        {{"--scene", "Gallery", "--demo"}, [](const HostOptions& o) { return o.scene == "Gallery" && o.isDemo; }},
        {{"--content", "/c", "--data-dir", "/d"},
         [](const HostOptions& o) { return o.contentDir == "/c" && o.dataDir == "/d"; }},
        {{"--help"}, [](const HostOptions& o) { return o.wantsHelp; }},
        {{"-h"}, [](const HostOptions& o) { return o.wantsHelp; }},
        {{"--size=540x960", "--step=0.5"},
         [](const HostOptions& o) { return o.width == 540 && o.height == 960 && o.hasSize && o.step == 0.5; }},
        {{"--script=a=b.script"}, [](const HostOptions& o) { return o.script == "a=b.script"; }},
        {{"--size", "64x4096"}, [](const HostOptions& o) { return o.width == 64 && o.height == 4096; }},
        {{"--size", "3840x2160"}, [](const HostOptions& o) { return o.width == 3840 && o.height == 2160; }},
        {{"--step", "0.001"}, [](const HostOptions& o) { return o.step == 0.001; }},
        {{"--step", "1"}, [](const HostOptions& o) { return o.step == 1.0; }},
        {{"--size", "540x960", "--safe-area", "0,0,540,960"},
         [](const HostOptions& o) { return o.safeArea && o.safeArea->width == 540.0f; }},
        {{"--scene", "Gallery"}, [](const HostOptions& o) { return o.scene == "Gallery" && o.sceneFile.empty(); }},
        {{"--scene", "my-scene_2"}, [](const HostOptions& o) { return o.scene == "my-scene_2"; }},
        {{"--scene", "scenes/Shop.json"},
         [](const HostOptions& o) { return o.scene.empty() && o.sceneFile == "scenes/Shop.json"; }},
        {{"--scene", "Shop.json"}, [](const HostOptions& o) { return o.sceneFile == "Shop.json"; }},
        {{"--scene", "/abs/Shop.json", "--scene", "Main"},
         [](const HostOptions& o) { return o.scene == "Main" && o.sceneFile.empty(); }},
        {{"--version"}, [](const HostOptions& o) { return o.wantsVersion; }},
    };
    for (const GoodCase& c : cases) {
        const auto result = ParseHostOptions(c.args);
        EXPECT_TRUE(result.IsOk()) << result.error;
        // The arguments are printed because a failing predicate cannot tell which field was wrong.
        EXPECT_TRUE(c.check(result.options)) << testing::PrintToString(c.args);
    }
}

TEST(HostOptionsTest, BadCommandLinesAreUsageErrorsNamingTheOption)
{
    // Each command line is paired with text that its error must contain. The safe area is judged
    // against the final size, whatever the order of the options: 0,100,540,900 comes before --size
    // 540x960 and still fails, as 100 + 900 = 1000 exceeds 960. With the default width of 1080, a
    // safe area 1081 wide fails too. 0x100 is a width of zero rather than a hexadecimal number.
    // 1e39 is finite as a double but overflows a float, and 1e400 overflows even a double.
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
        {{"--headless=yes"}, "--headless"},
        {{"--size="}, "--size"},
        {{"--script="}, "--script"},
        {{"--data-dir="}, "--data-dir"},
        {{"--content", ""}, "--content"},
        {{"--scene", ""}, "--scene"},
        {{"--scene", "Main Page"}, "--scene"},
        {{"--scene", ".."}, "--scene"},
        {{"-x"}, "-x"},
        {{"--size", "16000x16000"}, "--size"},
        {{"--size", "63x500"}, "--size"},
        {{"--size", "500x4097"}, "--size"},
        {{"--size", "-540x960"}, "--size"},
        {{"--size", "99999999999x10"}, "--size"},
        {{"--size", "540.5x960"}, "--size"},
        {{"--size", " 540x960"}, "--size"},
        {{"--safe-area", "nan,0,10,10"}, "--safe-area"},
        {{"--safe-area", "0,0,inf,10"}, "--safe-area"},
        {{"--safe-area", "0,0,10,-inf"}, "--safe-area"},
        {{"--safe-area", "0,0,10,1e39"}, "--safe-area"},
        {{"--safe-area", "-1,0,10,10"}, "--safe-area"},
        {{"--safe-area", "0,0,0,10"}, "--safe-area"},
        {{"--safe-area", "0,0,1081,1920"}, "--safe-area"},
        {{"--safe-area", "0,100,540,900", "--size", "540x960"}, "--safe-area"},
        {{"--step", "nan"}, "--step"},
        {{"--step", "inf"}, "--step"},
        {{"--step", "-0.5"}, "--step"},
        {{"--step", "5e-324"}, "--step"},
        {{"--step", "0.0009"}, "--step"},
        {{"--step", "1.5"}, "--step"},
        {{"--step", "1e400"}, "--step"},
    };
    for (const auto& [args, mentioned] : cases) {
        const auto result = ParseHostOptions(args);
        EXPECT_FALSE(result.IsOk()) << testing::PrintToString(args);
        // The search is for a substring, so the wording of a message may change as long as the
        // option or argument is still named.
        EXPECT_NE(result.error.find(mentioned), std::string::npos) << result.error;
        // A line break anywhere in the message fails the case, including one at its end.
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << "one line: " << result.error;
    }
}

// Looks for bare words in the help text, which leaves its layout and descriptions free to change.
// A new option needs its own entry here to be covered.
TEST(HostOptionsTest, UsageListsEveryOptionAndTheWindowKeys)
{
    const std::string usage = engine::HostUsage();
    for (const char* word :
         {"--headless", "--script", "--demo", "--scene", "--size", "--safe-area", "--content", "--data-dir", "--step",
          "-h, --help", "--version", "--name=VALUE", "Escape", "Backspace", "F12"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
}

// One environment with the folders expected from it. An empty dataDir or stateDir stands for the
// temporary folder, whose path is known only at run time.
struct FolderCase {
    const char* name;
    std::map<std::string, std::string> environment;
    // Copied into the options before resolving, as if --data-dir had been given.
    std::string dataDirOption;
    std::string dataDir;
    std::string stateDir;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }
};

class FolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderTest, DataAndLogFoldersFollowTheBaseDirectoryRules)
{
    const FolderCase& c = GetParam();
    HostOptions options;
    options.dataDir = c.dataDirOption;
    // The lookup stands in for the process environment, so these cases neither depend on the
    // machine's variables nor alter them. The pointer it returns refers to a string held by the
    // test parameter, which outlives the call.
    engine::ResolveFolders(options, {}, [&](const char* name) -> const char* {
        const auto it = c.environment.find(name);
        // An absent variable gives null, as std::getenv does, which keeps it distinct from one
        // that is set but empty.
        return it != c.environment.end() ? it->second.c_str() : nullptr;
    });
    // This path comes from the running process, not from the case's environment.
    const std::filesystem::path temporary = std::filesystem::temp_directory_path() / "addonshelf";
    EXPECT_EQ(options.dataDir, c.dataDir.empty() ? temporary : std::filesystem::path(c.dataDir));
    EXPECT_EQ(options.stateDir, c.stateDir.empty() ? temporary : std::filesystem::path(c.stateDir));
}

// An absolute XDG value is used with addonshelf appended; otherwise HOME leads to .local/share for
// data and .local/state for the log. In RelativeXdgValuesAreIgnored, "data" is not absolute, so
// the data folder becomes /home/u/.local/share/addonshelf. A given data folder takes the log as
// well, even against XDG_STATE_HOME: both end up as /given. When HOME is missing or relative, both
// fall back to the temporary folder.
INSTANTIATE_TEST_SUITE_P(
    Environments, FolderTest,
    testing::Values(FolderCase{"HomeOnly",
                               {{"HOME", "/home/u"}},
                               "",
                               "/home/u/.local/share/addonshelf",
                               "/home/u/.local/state/addonshelf"},
                    FolderCase{"XdgHomes",
                               {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/xdg/data"}, {"XDG_STATE_HOME", "/xdg/state"}},
                               "",
                               "/xdg/data/addonshelf",
                               "/xdg/state/addonshelf"},
                    FolderCase{"RelativeXdgValuesAreIgnored",
                               {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "./state"}},
                               "",
                               "/home/u/.local/share/addonshelf",
                               "/home/u/.local/state/addonshelf"},
                    FolderCase{"EmptyXdgValuesAreIgnored",
                               {{"HOME", "/home/u"}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", ""}},
                               "",
                               "/home/u/.local/share/addonshelf",
                               "/home/u/.local/state/addonshelf"},
                    FolderCase{"AGivenDataFolderAlsoHoldsTheLog",
                               {{"HOME", "/home/u"}, {"XDG_STATE_HOME", "/xdg/state"}},
                               "/given",
                               "/given",
                               "/given"},
                    FolderCase{"NoHomeFallsBackToTheTemporaryFolder", {}, "", "", ""},
                    FolderCase{"ARelativeHomeIsIgnored", {{"HOME", "home/u"}}, "", "", ""}),
    [](const testing::TestParamInfo<FolderCase>& param) { return std::string(param.param.name); });

// Leaves out the lookup argument, so the variables are read from the process environment itself.
TEST(HostOptionsTest, DataFolderFollowsXdgThenHome)
{
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // The value is copied before the variable changes, because setenv and unsetenv may invalidate
    // the string that getenv returned. The old pointer is later only compared with null.
    const std::string xdgBackup = savedXdg != nullptr ? savedXdg : "";
    setenv("XDG_DATA_HOME", "/xdg", 1);
    HostOptions withXdg;
    engine::ResolveFolders(withXdg, {});
    EXPECT_EQ(withXdg.dataDir, std::filesystem::path("/xdg/addonshelf"));

    // With the XDG variable gone, the next resolution has to go through HOME.
    unsetenv("XDG_DATA_HOME");
    HostOptions withHome;
    engine::ResolveFolders(withHome, {});
    EXPECT_EQ(withHome.dataDir, std::filesystem::path(std::getenv("HOME")) / ".local/share/addonshelf");

    // XDG_DATA_HOME is still unset here; a folder that is already filled in is kept without
    // addonshelf being appended.
    HostOptions given;
    given.dataDir = "/given";
    engine::ResolveFolders(given, {});
    EXPECT_EQ(given.dataDir, std::filesystem::path("/given"));
    // When the variable was absent at the start, the unsetenv above has already restored that
    // state.
    if (savedXdg != nullptr) {
        setenv("XDG_DATA_HOME", xdgBackup.c_str(), 1);
    }
}

// The installed layout puts content in share/addonshelf/content next to the bin folder that holds
// the binary. The binary itself is never created, so only its path matters.
TEST(HostOptionsTest, ContentFolderPrefersTheInstalledOneBesideTheBinary)
{
    const enginetest::TemporaryFolder temporary{"addonshelf-options"};
    const std::filesystem::path& root = temporary.Path();
    std::filesystem::create_directories(root / "bin");
    // Nothing is installed yet, so some other content folder must be chosen. Its exact location is
    // left open; it just has to be non-empty and differ from the installed path.
    HostOptions fallback;
    engine::ResolveFolders(fallback, root / "bin" / "addonshelf");
    EXPECT_FALSE(fallback.contentDir.empty());
    EXPECT_NE(fallback.contentDir, root / "share/addonshelf/content");

    // The folder must exist before the second resolution, since its presence on disk is what
    // changes the outcome.
    std::filesystem::create_directories(root / "share/addonshelf/content");
    HostOptions installed;
    engine::ResolveFolders(installed, root / "bin" / "addonshelf");
    // The expected path is canonicalised so that a temporary folder reached through a symbolic
    // link still compares equal.
    EXPECT_EQ(installed.contentDir, std::filesystem::weakly_canonical(root / "share/addonshelf/content"));
}

// Walks through the precedence: a given content folder decides first, then a StreamingAssets
// folder beside the binary, then the one inside the resolved content folder.
TEST(HostOptionsTest, StreamingAssetsBesideTheBinaryComeFirstUnlessTheContentFolderIsGiven)
{
    const enginetest::TemporaryFolder temporary{"addonshelf-options"};
    const std::filesystem::path& root = temporary.Path();
    std::filesystem::create_directories(root / "bin");
    HostOptions inContent;
    engine::ResolveFolders(inContent, root / "bin" / "addonshelf");
    // Without a folder beside the binary, the path is derived from whichever content folder was
    // resolved.
    EXPECT_EQ(inContent.streamingAssetsDir, inContent.contentDir / "StreamingAssets");

    std::filesystem::create_directories(root / "bin" / "StreamingAssets");
    HostOptions beside;
    engine::ResolveFolders(beside, root / "bin" / "addonshelf");
    EXPECT_EQ(beside.streamingAssetsDir, std::filesystem::weakly_canonical(root / "bin" / "StreamingAssets"));

    // bin/StreamingAssets still exists from the step above, so this shows that the given content
    // folder wins over it. root/content is never created, so a given folder need not exist.
    HostOptions given;
    given.contentDir = root / "content";
    engine::ResolveFolders(given, root / "bin" / "addonshelf");
    EXPECT_EQ(given.streamingAssetsDir, root / "content" / "StreamingAssets");
}

}  // namespace
