/*
 * Follows script text from a single line to a loaded script without running any command. A line is
 * split into words, a target word is parsed into kind, value, fields and index, and a whole text
 * is checked line by line against a command table. The splitting, target and field functions are
 * called directly, while the load tests go through ScriptRunner::LoadText and read the reason for
 * a refusal from Message. Those load tests need the UI types registered first, since a type target
 * naming an unregistered component is refused at load.
 */
#include "engine/data/TypeRegistry.h"
#include "engine/host/Script.h"
#include "engine/host/ScriptCommands.h"
#include "engine/host/ScriptRunner.h"
#include "engine/host/ScriptTarget.h"
#include "engine/ui/UiSystems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::ScriptTarget;

TEST(ScriptParseTest, LinesSplitIntoWordsKeepingQuotesAndBrackets)
{
    // Words keep their quotes and backslashes as written, so unquoting is left to whoever reads
    // the word. A # after a space starts a comment, a # inside a word such as name:Row#2 belongs
    // to it, and a # between quotes is plain text. Spaces inside quotes or brackets do not end a
    // word.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"tap name:Ok", {"tap", "name:Ok"}},
        {"  wait   0.5  ", {"wait", "0.5"}},
        {"expect-text name:Title \"Hello, world\"", {"expect-text", "name:Title", "\"Hello, world\""}},
        {"tap text:\"Say \\\"hi\\\"\"", {"tap", "text:\"Say \\\"hi\\\"\""}},
        {"tap type:Button[_kind=Ok, _size=2]#2", {"tap", "type:Button[_kind=Ok, _size=2]#2"}},
        {"frames 3 # three frames", {"frames", "3"}},
        {"tap name:Row#2", {"tap", "name:Row#2"}},
        {"# only a comment", {}},
        {"expect-log \"a # b\"", {"expect-log", "\"a # b\""}},
    };
    for (const auto& [line, words] : cases) {
        std::vector<std::string> got;
        std::string error;
        EXPECT_TRUE(engine::TokenizeScriptLine(line, got, error)) << line << ": " << error;
        EXPECT_EQ(got, words) << line;
    }
    std::vector<std::string> got;
    std::string error;
    // The words before the quote, "expect-log" and a space, take 11 characters, so column 12,
    // counted from one, is the opening quote and not the end of the line where the missing one was
    // noticed.
    EXPECT_FALSE(engine::TokenizeScriptLine("expect-log \"open", got, error));
    EXPECT_NE(error.find("column 12"), std::string::npos) << error;
    EXPECT_FALSE(engine::TokenizeScriptLine("tap type:A[x=1", got, error));
}

TEST(ScriptParseTest, TargetsOfEveryKindParse)
{
    struct Case {
        std::string text;
        ScriptTarget::Kind kind;
        std::string value;
        std::vector<std::pair<std::string, std::string>> fields;
        // Zero stands for a target written without an index; written ones start at 1, and
        // name:Ok#0 is refused in the next test.
        int index;
    };
    // Only a # outside the quotes starts the index: text:"Item #2"#2 has the value Item #2 and the
    // index 2. In the Label row the quoted comma stays inside the first field's value instead of
    // starting a new field, and color.0 is kept as one field name, dot included.
    const Case cases[] = {
        {"name:Ok", ScriptTarget::Kind::Name, "Ok", {}, 0},
        {"name:\"Play button\"", ScriptTarget::Kind::Name, "Play button", {}, 0},
        {"name:Row#3", ScriptTarget::Kind::Name, "Row", {}, 3},
        {"text:\"Mods\"", ScriptTarget::Kind::Text, "Mods", {}, 0},
        {"text:\"Item #2\"#2", ScriptTarget::Kind::Text, "Item #2", {}, 2},
        {"text:\"\"", ScriptTarget::Kind::Text, "", {}, 0},
        {"type:Canvas", ScriptTarget::Kind::Type, "Canvas", {}, 0},
        {"type:OpenPageButton[_pageType=Setting]",
         ScriptTarget::Kind::Type,
         "OpenPageButton",
         {{"_pageType", "Setting"}},
         0},
        {"type:Label[text=\"a, b\", color.0=1]#1",
         ScriptTarget::Kind::Type,
         "Label",
         {{"text", "a, b"}, {"color.0", "1"}},
         1},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto target = engine::ParseScriptTarget(c.text, error);
        // The target is dereferenced below, so a failed parse has to end the test here and not
        // merely be noted.
        ASSERT_TRUE(target) << c.text << ": " << error;
        EXPECT_EQ(target->kind, c.kind) << c.text;
        EXPECT_EQ(target->value, c.value) << c.text;
        // Pairs are compared in order, so the fields must come back in the order in which they
        // were written.
        EXPECT_EQ(target->fields, c.fields) << c.text;
        EXPECT_EQ(target->index, c.index) << c.text;
    }
}

TEST(ScriptParseTest, MalformedTargetsAreRefused)
{
    // The texts break one rule each: a missing or unknown kind, no value, an index that is zero,
    // not a number or absent, a space in a type name, a bracket left open, a field without its
    // equals sign or its name, characters after the closing bracket, and a quote left open or
    // placed inside a bare name.
    for (const char* text : {"Ok", "label:Ok", "name:", "name:Ok#0", "name:Ok#x", "name:Ok#", "type:", "type:A B",
                             "type:A[", "type:A[x]", "type:A[=1]", "type:A[x=1]y", "text:\"open", "name:a\"b"}) {
        std::string error;
        EXPECT_FALSE(engine::ParseScriptTarget(text, error)) << text;
        // A refusal without a reason would leave the script's author with nothing to go on, so the
        // error must be filled each time.
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(ScriptParseTest, FieldValuesCompareByTheirJsonKind)
{
    EXPECT_TRUE(engine::FieldValueMatches("Setting", "Setting"));
    EXPECT_FALSE(engine::FieldValueMatches("Setting", "setting"));
    // The script side is always text, and the JSON value decides how it is read: the number 3
    // matches "3", while "three" is a plain mismatch and no error.
    EXPECT_TRUE(engine::FieldValueMatches(3, "3"));
    EXPECT_TRUE(engine::FieldValueMatches(0.1, "0.1"));
    EXPECT_FALSE(engine::FieldValueMatches(0.1, "0.2"));
    EXPECT_FALSE(engine::FieldValueMatches(3, "three"));
    EXPECT_TRUE(engine::FieldValueMatches(true, "true"));
    EXPECT_FALSE(engine::FieldValueMatches(false, "true"));
    EXPECT_TRUE(engine::FieldValueMatches(nullptr, "null"));
    // An array is compared with its JSON text, here written without spaces.
    EXPECT_TRUE(engine::FieldValueMatches(nlohmann::json::array({1, 2}), "[1,2]"));
}

class ScriptLoadTest : public testing::Test {
protected:
    // The constructor runs before each test body, so the component types are known by the time a
    // script with a type target such as Canvas is loaded.
    ScriptLoadTest() { engine::RegisterUiTypes(); }
    engine::ScriptCommandTable commands = engine::ScriptCommandTable::WithBuiltins();
};

TEST_F(ScriptLoadTest, GoodScriptsLoadEveryLine)
{
    engine::ScriptRunner runner(commands);
    ASSERT_TRUE(
        runner.LoadText("# a tour\n"
                        "wait 0.5\nframes 2\ntap name:Ok\ndrag name:List 0 -300\ndrag name:List 10 20 1.5\n"
                        "key back\nfocus lost\nfocus gained\nscreenshot shots/a.png\ndump tree.json\n"
                        "expect name:Ok\nexpect-not text:\"Gone\"\nexpect-text name:Title \"Hi there\"\n"
                        "expect-log \"loaded\"\nexpect-no-log \"error\"\nexpect type:Canvas[sortingOrder=0]\n"
                        "expect-pixel 10 20 FF8000 4\n"
                        "key tab\nkey shift+tab 3\nkey enter\nkey space\nkey up\nkey down 2\nkey left\nkey right\n"
                        "key tab shift\nexpect-focus name:Ok\nexpect-focus none\nexpect-focus-name \"Browse mods\"\n"
                        "a11y-dump a11y.json\nexpect-a11y name:Mute toggle \"Click sound\" on focused\n"
                        "expect-a11y name:Row item \"Forest\" selected disabled\n"
                        "type \"caf\u00e9\"\ncompose \"ni\" 2\nkey left shift word\nkey select-all\n"
                        "clipboard \"a b\"\nexpect-keyboard shown\n\nquit\n",
                        "tour.script"))
        << runner.Message();
    // Only lines that hold a command are counted: the opening comment and the blank line before
    // quit are left out, which leaves 39.
    EXPECT_EQ(runner.LineCount(), 39u);
}

TEST_F(ScriptLoadTest, BadLinesStopTheLoadWithFileAndLine)
{
    // Each message is a fragment that the full one must contain. Some rows separate two refusals
    // of the same word: frames 99999999999 is no frame count at all, while 20000000 is read as one
    // and then found to be above 10000000.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"jump name:Ok", "unknown command 'jump'"},
        {"wait", "takes 1 argument"},
        {"wait soon", "not a number"},
        {"wait -1", "0 seconds or more"},
        {"frames 1.5", "not a frame count"},
        {"tap Ok", "needs a kind"},
        {"tap name:Ok name:Other", "takes 1 argument"},
        {"drag name:List 10", "takes 3 to 4 arguments"},
        {"drag name:List 10 up", "not a number"},
        {"key launch", "unknown key 'launch'"},
        {"key back shift", "the back key takes no modifiers"},
        {"key left ctrl", "a key's modifier takes one of shift, word, not 'ctrl'"},
        {"key left shift shift", "'shift' is given twice"},
        {"type", "takes 1 argument"},
        {"compose \"ni\" -1", "-1 is out of range (0 to 4096)"},
        {"compose \"ni\" 1.5", "'1.5' is not a whole number"},
        {"expect-keyboard up", "expect-keyboard takes one of shown, hidden, not 'up'"},
        {"focus maybe", "'lost' or 'gained'"},
        {"key tab 0", "0 is out of range (1 to 100)"},
        {"key shift+enter", "unknown key 'shift+enter'"},
        {"expect-focus", "takes 1 argument"},
        {"expect-a11y name:Ok", "takes 3 to 7 arguments"},
        {"expect-a11y name:Ok switch \"Ok\"", "expect-a11y takes one of button, toggle"},
        {"expect-a11y name:Ok button \"Ok\" pressed", "unknown state 'pressed'"},
        {"a11y-dump ../outside.json", "not a file inside the data folder"},
        {"device-key", "takes 1 to 2 arguments"},
        {"device-key Tab ctrl", "device-key takes 'shift' after the key's name"},
        {"device-key \"\"", "a device name has 1 to 40 characters"},
        {"device-controller plug", "device-controller takes one of connect, not 'plug'"},
        {"device-button a b", "takes 1 argument"},
        {"expect type:NoSuchComponent", "no component type is registered as 'NoSuchComponent'"},
        {"expect-text name:Title", "takes 2 arguments"},
        {"expect-pixel 1 2 red", "not a colour"},
        {"expect-log \"open", "quote is not closed"},
        {"quit now", "takes 0 arguments"},
        // Numbers are checked for range where they are read, so that none
        // overflows a conversion or makes a wait without end.
        {"wait 1e300", "1e300 is out of range (0 to 86400 seconds)"},
        {"wait inf", "not a number"},
        {"wait nan", "not a number"},
        {"frames 99999999999", "not a frame count"},
        {"frames 20000000", "20000000 is out of range (0 to 10000000 frames)"},
        {"drag name:List 1e30 0", "1e30 is out of range (-1000000 to 1000000)"},
        {"drag name:List 0 -1e7", "-1e7 is out of range (-1000000 to 1000000)"},
        {"drag name:List 0 10 1e9", "wants a duration of 0 to 86400 seconds"},
        {"expect-pixel 1e10 0 FF8000", "1e10 is out of range (0 to 1048576)"},
        {"expect-pixel 0 -1 FF8000", "-1 is out of range (0 to 1048576)"},
        {"expect-pixel 1.5 0 FF8000", "'1.5' is not a whole number"},
        {"expect-pixel 0 0 FF8000 300", "300 is out of range (0 to 255)"},
    };
    for (const auto& [line, message] : cases) {
        engine::ScriptRunner runner(commands);
        EXPECT_FALSE(runner.LoadText("wait 0\n" + line + "\n", "bad.script")) << line;
        EXPECT_NE(runner.Message().find("bad.script:2:"), std::string::npos) << runner.Message();
        EXPECT_NE(runner.Message().find(message), std::string::npos) << runner.Message();
    }
}

TEST_F(ScriptLoadTest, AppCommandsJoinTheTable)
{
    // A command is its name, its usage line and a parser. The parser turns the words after the
    // name into an action, or returns nothing and fills the error.
    engine::ScriptCommand command{
        "expect-page", "expect-page NAME",
        [](const std::vector<std::string>& args, std::string& error) -> std::optional<engine::ScriptAction> {
            // This check runs while the script is loaded, which is why the bare expect-page below
            // is refused by LoadText and not later by a run.
            if (args.size() != 1) {
                error = "takes 1 argument";
                return std::nullopt;
            }
            // The action is for running the script; this test only loads, so its body is not
            // reached.
            return [](engine::ScriptContext&) { return engine::ScriptOutcome::Ok(); };
        }};
    // Registering comes before the runner is made, so the test holds whether the runner refers to
    // the table or copies it.
    commands.Register(command);
    engine::ScriptRunner runner(commands);
    EXPECT_TRUE(runner.LoadText("expect-page Main\n", "app.script")) << runner.Message();
    EXPECT_FALSE(runner.LoadText("expect-page\n", "app.script"));
    // The usage line given at registration is added to the parser's own message, so an app command
    // explains itself just as the built-in ones do.
    EXPECT_NE(runner.Message().find("usage: expect-page NAME"), std::string::npos) << runner.Message();
}

}  // namespace
