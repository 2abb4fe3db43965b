// Runs the whole host program in-process, headless, on the gallery scene.
#include "engine/host/Host.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class GalleryRunTest : public testing::Test {
protected:
    int Run(const std::string& script, std::vector<std::string> extra = {})
    {
        std::ofstream(folder / "run.script") << script;
        std::vector<std::string> args = {"--headless", "--script", (folder / "run.script").string(), "--data-dir",
                                         (folder / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return engine::RunHost(args, hooks);
    }

    // One folder per test: ctest runs them side by side.
    enginetest::TemporaryFolder temporary{"addonshelf-gallery"};
    fs::path folder = temporary.Path();
    engine::HostHooks hooks;
};

TEST_F(GalleryRunTest, TheDumpListsTheGallerysVisibleTexts)
{
    ASSERT_EQ(Run("frames 2\ndump tree.json\ntap name:CountButton\ndump tapped.json\n"), 0);
    const nlohmann::json dump = nlohmann::json::parse(std::ifstream(folder / "tree.json"));
    const auto& texts = dump["texts"];
    for (const char* text : {"Gallery", "Simple", "Sliced", "Filled", "Tap me", "Fill +25%", "Taps: 0", "Item 1",
                             "Item 5", "Half transparent: group alpha 0.5"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    }
    // Items scrolled out of the viewport are clipped, so not listed.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Item 12"), texts.end());
    EXPECT_EQ(dump["screen"]["width"], 1080);
    const nlohmann::json tapped = nlohmann::json::parse(std::ifstream(folder / "tapped.json"));
    EXPECT_NE(std::find(tapped["texts"].begin(), tapped["texts"].end(), "Taps: 1"), tapped["texts"].end());
}

TEST_F(GalleryRunTest, TheScreenSizeAndSafeAreaComeFromTheCommandLine)
{
    ASSERT_EQ(Run("frames 1\ndump tree.json\nexpect-pixel 20 15 20242C\n",
                  {"--size", "540x960", "--safe-area", "0,40,540,880"}),
              0);
    const nlohmann::json dump = nlohmann::json::parse(std::ifstream(folder / "tree.json"));
    EXPECT_EQ(dump["screen"]["width"], 540);
    EXPECT_EQ(dump["screen"]["height"], 960);
    EXPECT_EQ(dump["screen"]["safeArea"], (nlohmann::json{{"x", 0}, {"y", 40}, {"width", 540}, {"height", 880}}));
}

TEST_F(GalleryRunTest, ScenesAndScriptsThatCannotLoadAreErrors)
{
    EXPECT_EQ(Run("frames 1\n", {"--scene", "Nowhere"}), 2);
    fs::create_directories(folder / "content" / "Scenes");
    std::ofstream(folder / "content" / "Scenes" / "Broken.json")
        << R"({"roots": [{"components": [{"type": "Nope"}]}]})";
    EXPECT_EQ(Run("frames 1\n", {"--content", (folder / "content").string(), "--scene", "Broken"}), 2);
    EXPECT_EQ(Run("frames 1\nexpect name:Nobody\n"), 1);
    EXPECT_EQ(Run("frames one\n"), 2);
    EXPECT_EQ(engine::RunHost({"--headless", "--script", (folder / "missing.script").string(), "--data-dir",
                               (folder / "data").string()},
                              hooks),
              2);
    EXPECT_EQ(engine::RunHost({"--bogus"}, hooks), 2);
}

TEST_F(GalleryRunTest, LogsGoToARotatingFileInTheDataFolder)
{
    ASSERT_EQ(Run("frames 1\nexpect-log \"running scene 'Gallery'\"\n"), 0);
    std::ifstream log(folder / "data" / "addonshelf.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("running scene 'Gallery'"), std::string::npos);
}

}  // namespace
