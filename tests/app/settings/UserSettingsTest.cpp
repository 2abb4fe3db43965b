/*
 * Checks that the user's choices are stored, reloaded, overridden for a run and recovered from a
 * damaged file. The tests share one process-wide UserSettings, so the fixture points it at a
 * temporary folder before a test and resets it afterwards. Reload() plays the part of a restart:
 * it drops what is in memory and reads the file again, so a value seen after it came from the file
 * or is a default.
 */
#include "app/settings/UserSettings.h"
#include "engine/platform/Paths.h"
#include "engine/ui/TextScale.h"
#include "support/EngineFixture.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using app::settings::UserSettings;

class UserSettingsTest : public enginetest::EngineFixture {
protected:
    UserSettingsTest()
    {
        // The path has to be set before Reload(), or the settings would be read from wherever the
        // path pointed before.
        engine::Paths::SetPersistentDataPath(folder.Path());
        Settings().Reload();
    }
    ~UserSettingsTest() override
    {
        // A destructor's body runs before the members are destroyed, so the folder still exists
        // while the settings are turned away from it.
        engine::Paths::SetPersistentDataPath({});
        Settings().Reload();
        // The factor is global and the tests leave it at values such as 1.6 or 2.0, which would
        // carry over into later tests.
        engine::TextScale::SetFactor(1.0f);
    }

    static UserSettings& Settings() { return UserSettings::Current(); }
    void Write(const std::string& name, const std::string& text) const
    {
        // The temporary stream closes at the end of this statement, so the text can be read back
        // as soon as Write returns.
        std::ofstream(folder.Path() / name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const
    {
        // A missing file reads as an empty string, so a deleted file fails a comparison with its
        // former text.
        std::ifstream in(folder.Path() / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            names.push_back(entry.path().filename().string());
        }
        // The directory iterator gives its entries in no fixed order; sorting makes the list
        // comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    enginetest::TemporaryFolder folder;
};

TEST_F(UserSettingsTest, ChoicesSurviveARestartInOneFileWithNothingLeftBeside)
{
    EXPECT_EQ(Settings().TextSizePercent(), 100);
    EXPECT_FALSE(Settings().IsReducedMotion());
    EXPECT_TRUE(Settings().IsPersonalisedAds());
    Settings().SetTextSizePercent(160);
    Settings().SetReducedMotion(true);
    Settings().SetPersonalisedAds(false);
    // 160 % becomes a factor of 160 / 100 = 1.6, before any reload.
    EXPECT_FLOAT_EQ(engine::TextScale::Factor(), 1.6f) << "a stored size applies at once";
    Settings().Reload();
    EXPECT_EQ(Settings().TextSizePercent(), 160);
    EXPECT_TRUE(Settings().IsReducedMotion());
    EXPECT_FALSE(Settings().IsPersonalisedAds());
    // The whole listing is compared, so a temporary file left over from saving would fail here.
    EXPECT_EQ(Entries(), std::vector<std::string>{"user-settings.json"});
}

TEST_F(UserSettingsTest, TheTextSizeCyclesThroughTheOfferedSizesAndRefusesOthers)
{
    std::vector<int> seen;
    // Five steps from 100 pass the largest size and wrap round: 130, 160, 200, 100, 130. The last
    // one leaves 130 as the size that the refused value below must not change.
    for (int i = 0; i < 5; ++i) {
        Settings().CycleTextSize();
        seen.push_back(Settings().TextSizePercent());
    }
    EXPECT_EQ(seen, (std::vector<int>{130, 160, 200, 100, 130}));
    Settings().SetTextSizePercent(150);
    EXPECT_EQ(Settings().TextSizePercent(), 130);
    EXPECT_TRUE(log->Contains("text size 150 % is not offered"));
}

TEST_F(UserSettingsTest, ARunsOverridesAreUsedButNotStored)
{
    // The stored 130 differs from both the default 100 and the override 200, so the size after
    // Reload() shows which of the three was kept.
    Settings().SetTextSizePercent(130);
    Settings().SetRunOverrides(200, true);
    EXPECT_EQ(Settings().TextSizePercent(), 200);
    EXPECT_TRUE(Settings().IsReducedMotion());
    EXPECT_FLOAT_EQ(engine::TextScale::Factor(), 2.0f);
    Settings().Reload();
    EXPECT_EQ(Settings().TextSizePercent(), 130);
    EXPECT_FALSE(Settings().IsReducedMotion());
}

TEST_F(UserSettingsTest, AScriptedRunStartsFromTheDefaultsWhateverTheFileHolds)
{
    // Each value here is the opposite of its default or differs from it, so one taken from the
    // file would show.
    Write("user-settings.json", R"({"textSizePercent": 200, "reducedMotion": true, "personalisedAds": false})");
    Settings().StartFromDefaults();
    EXPECT_EQ(Settings().TextSizePercent(), 100);
    EXPECT_FALSE(Settings().IsReducedMotion());
    EXPECT_TRUE(Settings().IsPersonalisedAds());
}

// One damaged file and what must come of it. The name becomes part of the test's name, so it has
// to be unique and alphanumeric; logged is a part of the expected error line.
struct CorruptCase {
    const char* name;
    const char* text;
    const char* logged;
    // What is still read from the file.
    int textSize;
    bool isReducedMotion;
};

// The base fixture is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class CorruptSettingsTest : public UserSettingsTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptSettingsTest, TheLogNamesTheFileTheRestIsKeptAndNothingElseIsTouched)
{
    const CorruptCase& c = GetParam();
    const std::string preferences = R"({"UserRatedUs": 1})";
    const std::string language = R"({"locale": "de"})";
    Write("preferences.json", preferences);
    Write("Localization.json", language);
    Write("user-settings.json", c.text);
    // The next start reads the file.
    Settings().Reload();
    EXPECT_EQ(Settings().TextSizePercent(), c.textSize);
    EXPECT_EQ(Settings().IsReducedMotion(), c.isReducedMotion);
    // No case mentions this setting, so it must hold its default, true.
    EXPECT_TRUE(Settings().IsPersonalisedAds());
    const std::string file = (folder.Path() / "user-settings.json").string();
    bool isNamed = false;
    for (const std::string& line : log->Messages(engine::LogLevel::Error)) {
        // The path and the message must stand in the same line; two lines with one of them each do
        // not count.
        isNamed = isNamed || (line.find(file) != std::string::npos && line.find(c.logged) != std::string::npos);
    }
    EXPECT_TRUE(isNamed) << "one error line names " << file << " and says " << c.logged;
    EXPECT_EQ(Read("preferences.json"), preferences);
    EXPECT_EQ(Read("Localization.json"), language);
    // The next change writes a good file again.
    Settings().SetPersonalisedAds(false);
    Settings().Reload();
    EXPECT_EQ(Settings().TextSizePercent(), c.textSize);
    EXPECT_FALSE(Settings().IsPersonalisedAds());
}

// The first three texts give no JSON object, so everything falls back to 100 and false. The others
// spoil one key and keep its neighbour: SizeNotOffered ends at 100 but keeps reduced motion,
// FlagAsNumber keeps 130 but drops the flag.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptSettingsTest,
    testing::Values(CorruptCase{"NotJson", "{\"textSizePercent\": 160,", "invalid JSON", 100, false},
                    CorruptCase{"NotAnObject", "[160, true]", "expected a JSON object", 100, false},
                    CorruptCase{"Binary", "\x01\x02\xff\xfe", "invalid JSON", 100, false},
                    CorruptCase{"SizeNotOffered", R"({"textSizePercent": 150, "reducedMotion": true})",
                                "should be one of 100, 130, 160, 200", 100, true},
                    CorruptCase{"SizeAsText", R"({"textSizePercent": "200", "reducedMotion": true})",
                                "should be one of", 100, true},
                    CorruptCase{"FlagAsNumber", R"({"textSizePercent": 130, "reducedMotion": 1})",
                                "\"reducedMotion\" should be true or false", 130, false}),
    [](const testing::TestParamInfo<CorruptCase>& param) { return std::string(param.param.name); });

}  // namespace
