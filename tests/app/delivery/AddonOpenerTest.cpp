/*
 * Checks what happens when a stored file is handed to the host game: which command is launched,
 * which result comes back and what is logged. The tests call AddonOpener::OpenAddon and then read
 * the captured log, the launches recorded by the desktop and the bridge's counts of opened
 * classes, field reads and live handles. Failure cases register a throwing Java class under the
 * opener's name before the call.
 */
#include "app/delivery/AddonOpener.h"
#include "app/delivery/AndroidContentOpenerWrapper.h"
#include "sdk/android/ContentOpener.h"
#include "support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using app::AddonOpener;
using app::OpenAddonResult;
using engine::JavaBridge;

// The name has to match the class that the opener asks the bridge for: the failing class is
// registered under it and the open counts are read by it.
constexpr const char* kOpener = "com.lumequay.vornel.hostplugin.ContentOpener";

class AddonOpenerTest : public apptest::PlatformFixture {
protected:
    // Writes a real file of three bytes, since a path with nothing behind it is answered with
    // Deleted before any launch.
    std::string StoredFile(const std::string& name = "Castle.shelfmod")
    {
        const auto path = dataFolder / "FillData" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "mod";
        return path.string();
    }
    // Compares whole messages, so a line that merely contains the text does not count.
    bool Logged(const std::string& text) const
    {
        for (const auto& line : log->Lines()) {
            if (line.message == text) {
                return true;
            }
        }
        return false;
    }
    // Replaces the content opener with one that fails as `javaClass` would.
    static void OpenerFailsWith(const std::string& javaClass, const std::string& message)
    {
        engine::JavaClassDefinition failing;
        failing.name = kOpener;
        // The lambda copies both strings because the bridge runs it later, when the parameters of
        // this function are gone.
        failing.staticMethods["OpenContent"] = [javaClass, message](const engine::JavaArgs&) -> engine::JavaValue {
            throw engine::JavaException(javaClass, message);
        };
        JavaBridge::RegisterClass(std::move(failing));
    }
};

TEST_F(AddonOpenerTest, AStoredFileGoesToTheHostGameCommandAsItsLastArgument)
{
    // A shell would split this name at the semicolon and the spaces and expand the $( ); the path
    // has to arrive as one unchanged argument.
    const std::string path = StoredFile("A mod; with $(odd) name.shelfmod");
    EXPECT_EQ(AddonOpener::OpenAddon(path), OpenAddonResult::Success);
    ASSERT_EQ(desktop->Launches().size(), 1u);
    EXPECT_EQ(desktop->Launches()[0], (std::vector<std::string>{"xdg-open", path}));
    EXPECT_TRUE(Logged("Open and " + path));
    EXPECT_EQ(sdk::android::ContentOpener::OpenedPaths(), std::vector<std::string>{path});
}

TEST_F(AddonOpenerTest, TheConfiguredHostGameCommandIsUsedAndAMissingOneIsNotInstalled)
{
    // A command named by its path is started only when that file is there
    // and executable.
    const auto game = temporary / "blockgame" / "game";
    std::filesystem::create_directories(game.parent_path());
    std::ofstream(game) << "#!/bin/sh\n";
    std::filesystem::permissions(game, std::filesystem::perms::owner_all);
    engine::Settings::OverrideStringList("hostGameCommand", {game.string(), "--import"});
    const std::string path = StoredFile();
    EXPECT_EQ(AddonOpener::OpenAddon(path), OpenAddonResult::Success);
    ASSERT_EQ(desktop->Launches().size(), 1u);
    EXPECT_EQ(desktop->Launches()[0], (std::vector<std::string>{game.string(), "--import", path}));

    engine::Settings::OverrideStringList("hostGameCommand", {(temporary / "blockgame" / "gone").string()});
    EXPECT_EQ(AddonOpener::OpenAddon(path), OpenAddonResult::NotInstalled);
    // Still the one launch from before: the command that is not there started nothing.
    EXPECT_EQ(desktop->Launches().size(), 1u);
}

TEST_F(AddonOpenerTest, AMissingFileIsDeletedWithoutALineOrAJavaCall)
{
    const std::string path = (dataFolder / "FillData" / "Gone.shelfmod").string();
    EXPECT_EQ(AddonOpener::OpenAddon(path), OpenAddonResult::Deleted);
    EXPECT_EQ(AddonOpener::OpenAddon(""), OpenAddonResult::Deleted);
    EXPECT_TRUE(log->Lines().empty());
    // The count of zero shows that the file is looked for before the Java class is opened.
    EXPECT_EQ(JavaBridge::OpenedClassCount(kOpener), 0);
    EXPECT_TRUE(desktop->Launches().empty());
}

TEST_F(AddonOpenerTest, WithoutTheHostGameTheResultIsNotInstalledAfterTheOpenLine)
{
    desktop->SetProgramMissing("xdg-open", true);
    const std::string path = StoredFile();
    EXPECT_EQ(AddonOpener::OpenAddon(path), OpenAddonResult::NotInstalled);
    // The single line shows that the open line is written even though nothing starts, and that a
    // missing program leaves no exception in the log.
    const auto lines = log->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "Open and " + path);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Information);
}

struct OpenerFailureCase {
    const char* name;
    const char* javaClass;
    const char* message;
    OpenAddonResult expected;
    bool isLogged;
};

class AddonOpenerFailureTest : public AddonOpenerTest, public testing::WithParamInterface<OpenerFailureCase> {};

TEST_P(AddonOpenerFailureTest, JavaFailuresAreSortedByTheirText)
{
    OpenerFailsWith(GetParam().javaClass, GetParam().message);
    EXPECT_EQ(AddonOpener::OpenAddon(StoredFile()), GetParam().expected);
    const auto exceptions = log->Messages(engine::LogLevel::Exception);
    ASSERT_EQ(exceptions.size(), GetParam().isLogged ? 1u : 0u);
    if (GetParam().isLogged) {
        EXPECT_NE(exceptions[0].find(GetParam().message), std::string::npos) << exceptions[0];
    }
}

// Only the missing activity counts as not installed and stays out of the exception log; the other
// two end as Unknown and are logged. The names become parts of test names, so they must be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Failures, AddonOpenerFailureTest,
    testing::Values(OpenerFailureCase{"NoHandler", "android.content.ActivityNotFoundException", "No Activity found",
                                      OpenAddonResult::NotInstalled, false},
                    OpenerFailureCase{"Security", "java.lang.SecurityException", "Permission Denial: file://x",
                                      OpenAddonResult::Unknown, true},
                    OpenerFailureCase{"IOFailure", "java.io.IOException", "broken pipe", OpenAddonResult::Unknown,
                                      true}),
    [](const testing::TestParamInfo<OpenerFailureCase>& test) { return std::string(test.param.name); });

TEST_F(AddonOpenerTest, APlatformWithoutAJavaSideIsNotSupported)
{
    // The file exists, so the result comes from the missing Java side and not from the Deleted
    // answer.
    const std::string path = StoredFile();
    JavaBridge::SetAvailable(false);
    EXPECT_EQ(AddonOpener::OpenAddon(path), OpenAddonResult::NotSuported);
    EXPECT_TRUE(log->Messages(engine::LogLevel::Exception).empty());
}

TEST_F(AddonOpenerTest, TwoOpensTakeTheClassHandleAndTheActivityOnce)
{
    const std::string path = StoredFile();
    const int handlesBefore = JavaBridge::LiveClassHandles();
    EXPECT_EQ(AddonOpener::OpenAddon(path), OpenAddonResult::Success);
    EXPECT_EQ(AddonOpener::OpenAddon(path), OpenAddonResult::Success);
    EXPECT_EQ(JavaBridge::OpenedClassCount(kOpener), 1);
    EXPECT_EQ(JavaBridge::StaticFieldReadCount(JavaBridge::kPlayerClass, JavaBridge::kCurrentActivityField), 1);
    // The opener's handle is kept; the player class's was released.
    EXPECT_EQ(JavaBridge::LiveClassHandles(), handlesBefore + 1);
    EXPECT_EQ(desktop->Launches().size(), 2u);
}

TEST_F(AddonOpenerTest, AFailedActivityReadKeepsNothingAndTheNextOpenTriesAgain)
{
    const std::string path = StoredFile();
    const int handlesBefore = JavaBridge::LiveClassHandles();
    // With the player class gone the current activity cannot be read. Installing it again below,
    // without resetting the opener, shows that the failure was not remembered.
    JavaBridge::UnregisterClass(JavaBridge::kPlayerClass);
    EXPECT_EQ(AddonOpener::OpenAddon(path), OpenAddonResult::Unknown);
    EXPECT_EQ(JavaBridge::LiveClassHandles(), handlesBefore + 1);  // the opener's, kept
    sdk::android::AndroidSide::Install();
    EXPECT_EQ(AddonOpener::OpenAddon(path), OpenAddonResult::Success);
    // One launch for two opens: the failed one ended before it started anything.
    EXPECT_EQ(desktop->Launches().size(), 1u);
}

}  // namespace
