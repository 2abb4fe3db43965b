#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "support/EngineFixture.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

INSTANTIATE_TEST_SUITE_P(Files, BrokenPreferencesTest,
                         testing::Values(std::pair{"Garbage", "\x01\x02not json"}, std::pair{"Truncated", "{\"a\": "},
                                         std::pair{"Empty", ""}, std::pair{"AnArray", "[1, 2]"}),
                         [](const auto& test) { return std::string(test.param.first); });

}  // namespace
