#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "support/EngineFixture.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Preferences;

class PreferencesTest : public enginetest::EngineFixture {
protected:
    PreferencesTest()
    {
        engine::Paths::SetPersistentDataPath(folder.Path());
        Preferences::Reload();
    }
    ~PreferencesTest() override
    {
        engine::Paths::SetPersistentDataPath({});
        Preferences::Reload();
    }

    void WriteFile(const std::string& text) const { std::ofstream(Preferences::FilePath(), std::ios::binary) << text; }
    std::string ReadFile() const
    {
        std::ifstream in(Preferences::FilePath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    enginetest::TemporaryFolder folder;
};

TEST_F(PreferencesTest, ValuesSurviveARestartInOneFileWithNothingLeftBeside)
{
    Preferences::SetInt("UserRatedUs", 1);
    Preferences::SetString("language", "de");
    Preferences::SetFloat("volume", 0.5f);
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("UserRatedUs"), 1);
    EXPECT_EQ(Preferences::GetString("language"), "de");
    EXPECT_FLOAT_EQ(Preferences::GetFloat("volume"), 0.5f);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"preferences.json"});
}

TEST_F(PreferencesTest, MissingKeysAndValuesOfAnotherKindGiveTheFallback)
{
    Preferences::SetString("name", "text");
    EXPECT_EQ(Preferences::GetInt("name", -3), -3);
    EXPECT_EQ(Preferences::GetInt("absent", 9), 9);
    EXPECT_FALSE(Preferences::HasKey("absent"));
    Preferences::DeleteKey("name");
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("name"));
}

class BrokenPreferencesTest : public PreferencesTest,
                              public testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(BrokenPreferencesTest, ABrokenFileIsLoggedAndReplacedAtTheNextWrite)
{
    WriteFile(GetParam().second);
    EXPECT_EQ(Preferences::GetInt("UserRatedUs", 0), 0);
    const auto errors = log->Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(Preferences::FilePath().string()), std::string::npos) << errors[0];

    Preferences::SetInt("UserRatedUs", 1);
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("UserRatedUs"), 1);
    EXPECT_EQ(log->Messages(engine::LogLevel::Error).size(), 1u);
}

TEST_F(PreferencesTest, ADeepOrNonRegularFileIsRefusedAtOnceAndReplacedByOneTheNextStartReads)
{
    struct Case {
        const char* name;
        std::string text;  // empty: a FIFO in the file's place
        const char* error;
    };
    const std::vector<Case> cases = {
        {"40 KB of nested arrays", "{\"a\": " + std::string(20000, '[') + std::string(20000, ']') + "}",
         "nested deeper than 16 levels"},
        {"a million and one bytes", "{\"a\": \"" + std::string(1024 * 1024, 'x') + "\"}", "larger than 1 MiB"},
        {"a FIFO", "", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log->Clear();
        std::filesystem::remove(Preferences::FilePath());
        if (c.text.empty()) {
            ASSERT_EQ(::mkfifo(Preferences::FilePath().c_str(), 0600), 0);
        } else {
            WriteFile(c.text);
        }
        Preferences::Reload();
        EXPECT_EQ(Preferences::GetInt("UserRatedUs", 7), 7);
        const auto errors = log->Messages(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(Preferences::FilePath().string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_LT(errors[0].size(), 300u) << "the message quotes none of the file";

        Preferences::SetInt("UserRatedUs", 1);
        EXPECT_LT(std::filesystem::file_size(Preferences::FilePath()), 100u);
        Preferences::Reload();
        EXPECT_EQ(Preferences::GetInt("UserRatedUs"), 1);
        EXPECT_EQ(log->Messages(engine::LogLevel::Error).size(), 1u);
    }
}

TEST_F(PreferencesTest, AValueThatWouldMakeTheFileTooLargeIsNotSavedAndTheFileStaysAsItWas)
{
    Preferences::SetString("a", std::string(600 * 1024, 'x'));
    const std::string before = ReadFile();
    Preferences::SetString("b", std::string(600 * 1024, 'y'));
    EXPECT_EQ(ReadFile(), before);
    EXPECT_TRUE(log->Contains("larger than 1 MiB"));
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetString("a").size(), 600u * 1024u);
    EXPECT_FALSE(Preferences::HasKey("b"));
}

TEST_F(PreferencesTest, TheFirstReadRemovesWhatInterruptedWritesLeftAndNoWriteFollowsAPlantedLink)
{
    const auto at = [this](const std::string& name) { return folder / name; };
    std::ofstream(at("victim.txt")) << "keep me";
    std::filesystem::create_symlink(at("victim.txt"), at("preferences.json.temp"));
    // Names of the six-letter temporaries earlier builds wrote through.
    for (const char* left : {"preferences.json.Ab3xY9", "preferences.json.000000"}) {
        std::ofstream(at(left)) << "{}";
    }
    std::ofstream(at("preferences.json.keep")) << "not a leftover";
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("UserRatedUs"));
    std::vector<std::string> entries = FolderEntries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"preferences.json.keep", "victim.txt"}));

    std::filesystem::create_symlink(at("victim.txt"), at("preferences.json.temp"));
    Preferences::SetInt("UserRatedUs", 1);
    std::ifstream victim(at("victim.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep me");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(at("preferences.json.temp"))));
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("UserRatedUs"), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenPreferencesTest,
                         testing::Values(std::pair{"Garbage", "\x01\x02not json"}, std::pair{"Truncated", "{\"a\": "},
                                         std::pair{"Empty", ""}, std::pair{"AnArray", "[1, 2]"}),
                         [](const auto& test) { return std::string(test.param.first); });

}  // namespace
