// The app's script commands refuse bad words when a script loads, each with
// its own message; good lines of every shape load.
#include "support/AppFixture.h"

#include "app/AppScriptCommands.h"
#include "engine/host/ScriptCommands.h"
#include "engine/host/ScriptRunner.h"

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Gives each test a command table holding the built-in commands and the app's own. The tests only
// load scripts and never run them, so they check how words are parsed and not what the commands
// do.
class AppScriptCommandsTest : public apptest::AppFixture {
protected:
    // The table's initializer has run by the time this body starts, although the member is
    // declared below, so the app's commands are added to a table that already has the built-ins.
    AppScriptCommandsTest() { app::RegisterAppScriptCommands(commands); }
    // Runners are built from this table, so it has to outlive them; as a member it lasts for the
    // whole test.
    engine::ScriptCommandTable commands = engine::ScriptCommandTable::WithBuiltins();
};

// Feeds one bad line at a time to a new runner and checks the whole refusal, from the script's
// name and line number to the start of the usage note. A command whose wording changes has to be
// changed here too.
TEST_F(AppScriptCommandsTest, BadWordsAreRefusedWithTheCommandsOwnMessage)
{
    // Each pair is a script line and the message it must give. Commands with several words appear
    // more than once, with a different word spoiled each time: "expect-ad-loaded video yes" fails
    // on its format, "expect-ad-loaded inter perhaps" on its answer. Numbers are tried in stages:
    // for the review quota, "many" is no number at all, while 2.5 and 1001 are numbers but not
    // counts from 0 to 1000. Fixed words are case-sensitive, so "visible" is refused where
    // "VISIBLE" loads.
    const std::vector<std::pair<std::string, std::string>> cases = {
        // Pages, sounds, languages and carousels.
        {"expect-page", "expect-page takes one page type"},
        {"expect-page Nowhere", "'Nowhere' is not a page type"},
        {"expect-stack Main Settings", "expect-stack takes the page types, bottom first, separated by commas"},
        {"expect-stack Main,Nowhere", "'Nowhere' is not a page type"},
        {"expect-clicks", "expect-clicks takes one number"},
        {"expect-locale", "expect-locale takes one language tag"},
        {"set-locale x!", "'x!' is not a language tag"},
        {"expect-carousel name:Flags", "expect-carousel takes a target and an item index"},
        {"expect-carousel name:Flags -1", "'-1' is not an item index"},
        {"expect-carousel name:Flags 1.5", "'1.5' is not an item index"},
        {"expect-carousel name:Flags two", "'two' is not a number"},
        // Dialogs, the host game, the review service, the disk.
        {"expect-message", "usage: expect-message \"TEXT\""},
        {"expect-no-message now", "usage: expect-no-message"},
        {"expect-pref key", "usage: expect-pref KEY VALUE"},
        {"host-game", "usage: host-game command WORD... | not-installed | unsupported"},
        {"host-game command", "usage: host-game command WORD... | not-installed | unsupported"},
        {"host-game command /bin/game \"\"", "host-game command takes non-empty words"},
        {"review later", "usage: review fail | succeed | quota N"},
        {"review quota 1001", "'1001' is not a count from 0 to 1000"},
        {"review quota 2.5", "'2.5' is not a count from 0 to 1000"},
        {"review quota many", "'many' is not a number"},
        {"wait-load 3 4", "usage: wait-load [PERCENT]"},
        {"wait-load 100", "100 is out of range (1 to 99)"},
        {"wait-load half", "'half' is not a number"},
        {"disk-free", "usage: disk-free BYTES | unlimited"},
        {"disk-free -5", "'-5' is not a byte count"},
        {"disk-free lots", "'lots' is not a number"},
        {"load-mod", "load-mod takes a file key and, optionally, the status it ends with"},
        {"load-mod a b c", "load-mod takes a file key and, optionally, the status it ends with"},
        {"load-mod a Maybe", "'Maybe' is not a load status"},
        // Favourites and the installed index.
        {"favourite", "takes 1 argument, not 0"},
        {"unfavourite a b", "takes 1 argument, not 2"},
        {"favourite \"\"", "'' is not a record id"},
        {"expect-favourite a", "takes 2 arguments, not 1"},
        {"expect-favourite a maybe", "expect-favourite takes one of yes, no, not 'maybe'"},
        {"expect-installed a old", "expect-installed takes one of none, installed, update, not 'old'"},
        {"catalogue-revision a", "takes 2 arguments, not 1"},
        {"catalogue-revision a -1", "-1 is out of range (0 to 2147483647)"},
        {"catalogue-revision a two", "'two' is not a number"},
        {"delete-stored-file", "takes 1 argument, not 0"},
        {"reload-library now", "takes 0 arguments, not 1"},
        // Ads.
        {"ads-start now", "ads-start takes no words"},
        {"set-ads", "set-ads takes one profile name"},
        {"show-ad", "show-ad takes one format"},
        {"show-ad banner", "'banner' is not a full-screen format (app-open, inter, reward)"},
        {"expect-ad-result inter", "expect-ad-result takes a format and a result"},
        {"expect-ad-result video none", "'video' is not a full-screen format (app-open, inter, reward)"},
        {"expect-ad-result inter Maybe", "'Maybe' is not a result (Watched, NotReady, Error, none)"},
        {"expect-ad-loaded inter", "expect-ad-loaded takes a format and yes or no"},
        {"expect-ad-loaded video yes", "'video' is not a full-screen format (app-open, inter, reward)"},
        {"expect-ad-loaded inter perhaps", "expect-ad-loaded takes one of yes, no, not 'perhaps'"},
        {"expect-ad-showing", "expect-ad-showing takes one format, or none"},
        {"expect-ad-showing banner", "'banner' is not a full-screen format (app-open, inter, reward)"},
        {"close-ad now", "close-ad takes no words"},
        {"earn-reward now", "earn-reward takes no words"},
        {"show-banner now", "show-banner takes no words"},
        {"hide-banner now", "hide-banner takes no words"},
        {"expect-banner", "expect-banner takes VISIBLE or HIDDEN"},
        {"expect-banner visible", "expect-banner takes one of VISIBLE, HIDDEN, not 'visible'"},
        {"expect-consent-form OPEN", "expect-consent-form takes one of SHOWING, HIDDEN, not 'OPEN'"},
        {"answer-consent", "answer-consent takes agree or decline"},
        {"answer-consent maybe", "answer-consent takes one of agree, decline, not 'maybe'"},
        {"reset-consent now", "reset-consent takes no words"},
    };
    for (const auto& [line, message] : cases) {
        // Names the script line in a failure report, as the expectations below are shared by the
        // whole table.
        SCOPED_TRACE(line);
        engine::ScriptRunner runner(commands);
        // Loading must already fail, so a script with a bad word is turned down before its first
        // command could run.
        EXPECT_FALSE(runner.LoadText(line + "\n", "app.script"));
        // The command is the text before the first space. A bare command such as "expect-page" has
        // none; find then returns npos and substr takes the whole line.
        const std::string command = line.substr(0, line.find(' '));
        // For "review quota many" this looks for "app.script:1: review: 'many' is not a number
        // (usage: ". Because the usage note must follow at once, a message with extra words at its
        // end fails too, and the command's name is expected even where the message itself leaves
        // it out.
        EXPECT_THAT(runner.Message(), testing::HasSubstr("app.script:1: " + command + ": " + message + " (usage: "));
    }
}

// The counterpart of the refusals: a check that became too strict would pass the test above and
// fail here.
TEST_F(AppScriptCommandsTest, GoodLinesOfEveryShapeLoad)
{
    engine::ScriptRunner runner(commands);
    // Optional words are given both ways, as in "wait-load" and "wait-load 50", or "load-mod" with
    // and without a status, and commands with alternative forms, such as "host-game" and
    // "disk-free", get a line for each. One bad line fails the whole load, and the runner's
    // message then tells which. When a command gains a new form, add a line for it here and raise
    // the count below.
    EXPECT_TRUE(
        runner.LoadText("expect-page Main\nexpect-stack\nexpect-stack Main,Setting\nexpect-clicks 3\n"
                        "expect-locale de\nset-locale en\nexpect-carousel name:Flags 2\n"
                        "expect-message \"Hello there\"\nexpect-no-message\ndismiss-message\n"
                        "expect-pref Rated 1\nhost-game command /bin/game \"--import file\"\n"
                        "host-game not-installed\nhost-game unsupported\nreview fail\nreview succeed\n"
                        "review quota 0\nwait-load\nwait-load 50\ndisk-free 1000\ndisk-free unlimited\n"
                        "load-mod a.shelfmod\nload-mod a.shelfmod Success\n"
                        "ads-start\nset-ads no-fill\nshow-ad app-open\nexpect-ad-result reward none\n"
                        "expect-ad-result inter Watched\nexpect-ad-loaded reward no\n"
                        "expect-ad-showing none\nexpect-ad-showing inter\nclose-ad\nearn-reward\n"
                        "show-banner\nhide-banner\nexpect-banner HIDDEN\nexpect-consent-form SHOWING\n"
                        "answer-consent decline\nreset-consent\n"
                        "favourite MoreOres\nunfavourite MoreOres\nexpect-favourite MoreOres no\n"
                        "expect-installed MoreOres update\ncatalogue-revision MoreOres 3\n"
                        "delete-stored-file MoreOres\nreload-library\n",
                        "app.script"))
        << runner.Message();
    // The text above has 46 lines, one command on each. The count shows that they were all kept,
    // which a successful load alone would not prove if a line were dropped silently.
    EXPECT_EQ(runner.LineCount(), 46u);
}

}  // namespace
