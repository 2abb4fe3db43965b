// Numbers the app reads from its templates and scripts are checked where
// they are read: each of these was converted to an integer unchecked.
#include "support/AppFixture.h"

#include "app/AppScriptCommands.h"
#include "engine/data/Resources.h"
#include "engine/host/ScriptCommands.h"
#include "engine/host/ScriptRunner.h"

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class AppInputRangesTest : public apptest::AppFixture {};

// Each case writes a template whose only fault is its wait, then expects loading to give null and
// one error that leads to the field.
TEST_F(AppInputRangesTest, AStartUpWaitBeyondAnHourIsRefusedAtLoad)
{
    // The second string is the number as the message prints it: 3e6 comes back as 3000000. It is
    // empty for 1e39, which exceeds the largest float (about 3.4e38) and so fails before the range
    // check, with another message.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"3e6", "3000000"}, {"-1", "-1"}, {"1e39", ""},  // not a float at all
    };
    for (const auto& [value, shown] : cases) {
        SCOPED_TRACE(value);
        // Drops the errors of the case before, so that the count of one below belongs to this case
        // alone.
        log->Clear();
        const std::string name = "Bad/StartLoad" + std::to_string(&value - &cases[0].first);
        Write(name + ".json", R"({"components": [{"type": "RectTransform"}, {"type": "CanvasGroup"},
            {"type": "StartLoadPage", "_loadDuration": )" +
                                  value + "}]}");
        EXPECT_EQ(engine::Resources::Load<engine::GameObject>(name), nullptr);
        const auto errors = log->Messages(engine::LogLevel::Error);
        // An ASSERT, since the lines below index the first error and must not run on an empty
        // list.
        ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
        // Components count from 0, so the third one, StartLoadPage, is number 2.
        EXPECT_THAT(errors[0],
                    testing::HasSubstr(name + ".json: /components/2 (StartLoadPage): field \"_loadDuration\": "));
        EXPECT_THAT(errors[0], testing::HasSubstr(shown.empty() ? "out of range for a float"
                                                                : shown + " is out of range (0 to 3600)"));
    }
}

// Covers the separate refusals: out of range, not whole, and not a number.
TEST_F(AppInputRangesTest, ClickCountsAreWholeNumbersWithinRange)
{
    engine::ScriptCommandTable commands = engine::ScriptCommandTable::WithBuiltins();
    app::RegisterAppScriptCommands(commands);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"expect-clicks 1e28", "1e28 is out of range (0 to 1000000000)"},
        {"expect-clicks -1", "-1 is out of range (0 to 1000000000)"},
        {"expect-clicks 2.5", "'2.5' is not a whole number"},
        {"expect-clicks nan", "'nan' is not a number"},
    };
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line);
        // A new runner for each case, so no message is left over from the last one.
        engine::ScriptRunner runner(commands);
        EXPECT_FALSE(runner.LoadText(line + "\n", "clicks.script"));
        EXPECT_THAT(runner.Message(), testing::HasSubstr("clicks.script:1: "));
        EXPECT_THAT(runner.Message(), testing::HasSubstr(message));
    }
    engine::ScriptRunner runner(commands);
    // Both ends of the range are allowed. The script is only loaded, so no click count is
    // compared.
    EXPECT_TRUE(runner.LoadText("expect-clicks 0\nexpect-clicks 1000000000\n", "clicks.script")) << runner.Message();
}

}  // namespace
