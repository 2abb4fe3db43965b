// The script expectations on what the app handed out (files to the host
// game, links, shares) and on the files it stores: each holds or fails with
// what it saw, and each negative form fails where its positive form holds.
#include "app/AppScriptCommands.h"
#include "app/delivery/AddonOpener.h"
#include "app/rating/NativeShare.h"
#include "engine/host/ScriptCommands.h"
#include "engine/host/ScriptRunner.h"
#include "sdk/android/ContentOpener.h"
#include "support/PlatformFixture.h"

#include <gmock/gmock.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::ScriptResult;

// The script lines below spell this address out again, so the two must change together.
constexpr const char* kLink = "https://store.example.org/app";

// One script line with the outcome it must have. The message is matched as a substring, and an
// empty one matches whatever the runner says, which is why the passing cases leave it empty.
struct PlatformCommandCase {
    std::string line;
    ScriptResult result;
    std::string message;  // a part of the failure's message
};

class PlatformScriptCommandsTest : public apptest::PlatformFixture {
protected:
    // The opener's record is static and outlives a single test. Without the reset, a file opened
    // by an earlier test would still be listed, and the first cases, which expect none, would
    // fail.
    PlatformScriptCommandsTest()
    {
        app::RegisterAppScriptCommands(commands);
        sdk::android::ContentOpener::ResetRecord();
    }

    // Runs the cases in order, each with a runner and context of its own, so the result of one
    // line does not carry over to the next. They share the runtime, the log and whatever was
    // handed out before the call.
    void Check(const std::vector<PlatformCommandCase>& cases)
    {
        for (const PlatformCommandCase& expected : cases) {
            // Adds the script line to a failure's output, since the cases share the same
            // assertions.
            SCOPED_TRACE(expected.line);
            engine::ScriptRunner runner(commands);
            // In a helper, ASSERT leaves only Check: the remaining cases are skipped, but the
            // calling test goes on.
            ASSERT_TRUE(runner.LoadText(expected.line + "\n", "app.script")) << runner.Message();
            engine::ScriptContext context(Rt(), log);
            EXPECT_EQ(runner.Run(context), expected.result) << runner.Message();
            EXPECT_THAT(runner.Message(), testing::HasSubstr(expected.message));
        }
    }

    // Writes a file where the file expectations look it up: the key Mods/Castle.shelfmod lands in
    // FillData/Mods under the data folder, and a script line names it by that same key.
    std::filesystem::path Store(const std::string& key, const std::string& bytes)
    {
        const auto path = dataFolder / "FillData" / key;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the bytes as given, which the size and digest checks rely on. The
        // temporary stream closes at the end of the statement, so the file is complete when the
        // path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    engine::ScriptCommandTable commands = engine::ScriptCommandTable::WithBuiltins();
};

TEST_F(PlatformScriptCommandsTest, WhatWentOutIsSeenByEachExpectationAndItsNegativeForm)
{
    const auto stored = Store("Mods/Castle.shelfmod", "mod");
    // Nothing has gone out yet, so the negative forms hold and the positive ones fail, saying that
    // there was nothing.
    Check({
        {"expect-not-opened", ScriptResult::Passed, ""},
        {"expect-not-opened Mods/Castle.shelfmod", ScriptResult::Passed, ""},
        {"expect-opened Mods/Castle.shelfmod", ScriptResult::Failed, "opened in the host game: none"},
        {"expect-no-url", ScriptResult::Passed, ""},
        {"expect-url \"https://store.example.org/app\"", ScriptResult::Failed, "links opened: none"},
        {"expect-share text \"https://store.example.org/app\"", ScriptResult::Failed, "nothing was shared"},
    });

    // The file, the link and the share go out by three separate ways, and each must be recorded
    // for the expectations below.
    ASSERT_EQ(app::AddonOpener::OpenAddon(stored.string()), app::OpenAddonResult::Success);
    std::string error;
    ASSERT_TRUE(desktop->OpenUrl(kLink, error)) << error;
    app::NativeShare().SetText(kLink).Share();

    const std::string opened = "opened in the host game: \"" + stored.string() + "\"";
    // A file matches by whole trailing parts of its path: Castle.shelfmod matches the stored
    // Mods/Castle.shelfmod, while tle.shelfmod does not. A negative form without an argument fails
    // if anything went out; with one, it fails only for that item. Only the share's text was set,
    // so its subject and title are empty strings, and expecting an empty string passes.
    Check({
        {"expect-opened Mods/Castle.shelfmod", ScriptResult::Passed, ""},
        {"expect-opened Castle.shelfmod", ScriptResult::Passed, ""},
        {"expect-opened tle.shelfmod", ScriptResult::Failed, opened},
        {"expect-not-opened Mods/Castle.shelfmod", ScriptResult::Failed, opened},
        {"expect-not-opened", ScriptResult::Failed, opened},
        {"expect-not-opened Mods/Other.shelfmod", ScriptResult::Passed, ""},
        {"expect-url \"https://store.example.org/app\"", ScriptResult::Passed, ""},
        {"expect-no-url \"https://store.example.org/app\"", ScriptResult::Failed,
         "links opened: \"https://store.example.org/app\""},
        {"expect-no-url", ScriptResult::Failed, "links opened: \"https://store.example.org/app\""},
        {"expect-no-url \"https://store.example.org/other\"", ScriptResult::Passed, ""},
        {"expect-share text \"https://store.example.org/app\"", ScriptResult::Passed, ""},
        {"expect-share type \"text/plain\"", ScriptResult::Passed, ""},
        {"expect-share subject \"\"", ScriptResult::Passed, ""},
        {"expect-share title \"\"", ScriptResult::Passed, ""},
        {"expect-share subject \"Addon Shelf\"", ScriptResult::Failed, "the share's subject is \"\""},
        {"expect-share text \"x\"", ScriptResult::Failed, "the share's text is \"https://store.example.org/app\""},
    });
}

TEST_F(PlatformScriptCommandsTest, AStoredFilesSizeAndDigestAreCheckedFromTheFileOnDisk)
{
    Store("Mods/Hello.shelfmod", "hello");
    Store("Empty.shelfmod", "");
    // SHA-256 digests in lower-case hex of the two files stored above: the five bytes of hello,
    // and no bytes at all.
    const std::string hello = "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824";
    const std::string empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    // An empty file is still a file, with size 0 and a digest of its own. A missing file and a
    // folder, here Mods, are both reported as no file. A wrong size or digest is answered with the
    // one found on disk.
    Check({
        {"expect-file-size Mods/Hello.shelfmod 5", ScriptResult::Passed, ""},
        {"expect-file-size Empty.shelfmod 0", ScriptResult::Passed, ""},
        {"expect-file-size Mods/Hello.shelfmod 6", ScriptResult::Failed, "Hello.shelfmod holds 5 bytes"},
        {"expect-file-size Mods/Gone.shelfmod 5", ScriptResult::Failed, "no file "},
        {"expect-file-size Mods 5", ScriptResult::Failed, "no file "},
        {"expect-file-hash Mods/Hello.shelfmod " + hello, ScriptResult::Passed, ""},
        {"expect-file-hash Empty.shelfmod " + empty, ScriptResult::Passed, ""},
        {"expect-file-hash Mods/Hello.shelfmod " + empty, ScriptResult::Failed, "has SHA-256 " + hello},
        {"expect-file-hash Mods/Gone.shelfmod " + hello, ScriptResult::Failed, "no file "},
    });
}

}  // namespace
