/*
 * Tests how programs are started, which links are passed on to the desktop, and how settings are
 * read. The process tests run real child programs, wait for them and inspect the files they leave,
 * so touch and /bin/sh must be present. The desktop tests install a backend that records calls in
 * place of carrying them out. The settings tests point the data folder at a temporary one, write
 * settings.json there and read back values and logged errors. Backend and data folder are shared
 * by the whole process, so the fixtures set and clear them around each test.
 */
#include "engine/platform/Desktop.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Process.h"
#include "engine/platform/RecordingDesktop.h"
#include "engine/platform/Settings.h"
#include "support/EngineFixture.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::LaunchOutcome;

TEST(ProcessTest, APathWithShellCharactersReachesTheProgramAsOneArgument)
{
    enginetest::TemporaryFolder folder;
    const auto target = folder / "my mod; rm -rf $(HOME) `x` 'q'.shelfmod";
    // A shell would split this name at its spaces and run the part after the semicolon as a
    // command. Passed on as one argument, it makes touch create exactly one file, which the count
    // of 1 below confirms.
    const auto result = engine::Process::Spawn({"touch", target.string()});
    ASSERT_EQ(result.launch.outcome, LaunchOutcome::Started) << result.launch.message;
    int status = 0;
    // The child may still be running when Spawn returns; waiting reaps it and makes the file
    // checks below meaningful.
    ASSERT_EQ(::waitpid(result.pid, &status, 0), result.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(ProcessTest, AMissingProgramIsReportedAsNotFound)
{
    // A bare name is looked up on PATH, while the next line gives a full path; both end in
    // NotFound. An empty command names no program at all and counts as Failed.
    EXPECT_EQ(engine::Process::Spawn({"addonshelf-no-such-program"}).launch.outcome, LaunchOutcome::NotFound);
    EXPECT_EQ(engine::Process::Spawn({"/nonexistent/host-game", "/tmp/x"}).launch.outcome, LaunchOutcome::NotFound);
    EXPECT_EQ(engine::Process::Spawn({}).launch.outcome, LaunchOutcome::Failed);
    EXPECT_TRUE(engine::Process::IsOnPath("touch"));
    EXPECT_FALSE(engine::Process::IsOnPath("addonshelf-no-such-program"));
}

// A working folder that holds a program of the name asked for, and a PATH
// whose entries would find it there: empty, ".", relative.
TEST(ProcessTest, NeverStartsAProgramFromTheWorkingFolderWhateverPathHolds)
{
    enginetest::TemporaryFolder folder;
    const auto planted = folder / "touch";
    // If it is ever started, the script leaves a file named "ran" beside itself, which the checks
    // below look for.
    std::ofstream(planted) << "#!/bin/sh\necho planted > \"$(dirname \"$0\")/ran\"\n";
    // Without the execute bit the lookup could pass the script over for that reason alone, and the
    // test would prove nothing.
    std::filesystem::permissions(planted, std::filesystem::perms::owner_all);
    const auto before = std::filesystem::current_path();
    // Unix lookup traditionally reads an empty PATH entry as the working folder, just like a dot,
    // so from here on such entries lead to the planted touch.
    std::filesystem::current_path(folder.Path());
    for (const char* path : {":/usr/bin:/bin", "/usr/bin::/bin", ".:/usr/bin:/bin", "bin:/usr/bin:/bin/"}) {
        SCOPED_TRACE(path);
        enginetest::ScopedEnvironment environment("PATH", path);
        const auto found = engine::Process::FindOnPath("touch");
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->front(), '/');
        EXPECT_NE(std::filesystem::path(*found).parent_path(), folder.Path());
        const auto target = folder / "made.txt";
        const auto result = engine::Process::Spawn({"touch", target.string()});
        ASSERT_EQ(result.launch.outcome, LaunchOutcome::Started) << result.launch.message;
        int status = 0;
        ASSERT_EQ(::waitpid(result.pid, &status, 0), result.pid);
        EXPECT_TRUE(std::filesystem::exists(target));
        EXPECT_FALSE(std::filesystem::exists(folder / "ran")) << "the planted program ran";
        // Removed so that the next round's check can only be met by a file made in that round.
        std::filesystem::remove(target);
    }
    // Only PATH entries that are absolute count; nothing else finds it.
    {
        // An empty entry and a dot: with both ignored there is nothing left to search, although a
        // runnable touch lies in the working folder.
        enginetest::ScopedEnvironment environment("PATH", ":.");
        EXPECT_FALSE(engine::Process::IsOnPath("touch"));
        EXPECT_EQ(engine::Process::Spawn({"touch", "x"}).launch.outcome, LaunchOutcome::NotFound);
    }
    // A folder of the program's name is no program.
    std::filesystem::create_directory(folder / "bin");
    // Folders normally carry the execute bit too, so testing that bit alone would take this one
    // for a program.
    std::filesystem::create_directory(folder / "bin" / "addonshelf-folder");
    {
        enginetest::ScopedEnvironment environment("PATH", (folder / "bin").string());
        EXPECT_FALSE(engine::Process::IsOnPath("addonshelf-folder"));
    }
    std::filesystem::current_path(before);
    EXPECT_FALSE(std::filesystem::exists(folder / "ran"));
}

TEST(ProcessTest, TheChildGetsOnlyItsStandardThreeDescriptors)
{
    enginetest::TemporaryFolder folder;
    // Opened the careless way, without close-on-exec, as a library may.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 3);
    // The shell gets this path as $0 and redirects its output there, reusing descriptor 1. It then
    // prints each number from 0 to 255 that exists in its own /proc entry.
    const auto listing = folder / "fds.txt";
    // Each descriptor above the standard three that the child holds; tested
    // one by one, since listing the folder would open one of its own.
    const auto result = engine::Process::Spawn(
        {"/bin/sh", "-c",
         "exec >\"$0\"; n=0; while [ $n -lt 256 ]; do [ -e /proc/$$/fd/$n ] && echo $n; n=$((n+1)); done",
         listing.string()});
    ASSERT_EQ(result.launch.outcome, LaunchOutcome::Started) << result.launch.message;
    int status = 0;
    ASSERT_EQ(::waitpid(result.pid, &status, 0), result.pid);
    ::close(leaked);
    std::ifstream in(listing);
    std::vector<std::string> descriptors;
    for (std::string line; std::getline(in, line);) {
        descriptors.push_back(line);
    }
    EXPECT_EQ(descriptors, (std::vector<std::string>{"0", "1", "2"}));
}

class DesktopTest : public testing::Test {
protected:
    DesktopTest()
    {
        auto backend = std::make_unique<engine::RecordingDesktop>();
        // Taken before the move, which empties the local pointer. Desktop owns the object
        // afterwards, so this stays valid only until another backend is installed.
        recording = backend.get();
        engine::Desktop::Install(std::move(backend));
    }
    ~DesktopTest() override { engine::Desktop::Install(nullptr); }
    engine::RecordingDesktop* recording = nullptr;
};

// The bool says whether the link is accepted. A refused link must both leave the backend without a
// call and set an error.
class OpenUrlTest : public DesktopTest, public testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(OpenUrlTest, OnlyPlainWebLinksAreHandedToTheDesktop)
{
    const std::string url = GetParam().first;
    std::string error;
    EXPECT_EQ(engine::Desktop::OpenUrl(url, error), GetParam().second) << url;
    EXPECT_EQ(recording->OpenedUrls().size(), GetParam().second ? 1u : 0u);
    EXPECT_EQ(error.empty(), GetParam().second);
}

// Tests are named by index, Case0 onwards, because URLs contain characters that test names may
// not.
INSTANTIATE_TEST_SUITE_P(Urls, OpenUrlTest,
                         testing::Values(std::pair{"https://store.example.org/store/apps/details?id=a.b", true},
                                         std::pair{"http://example.org/", true}, std::pair{"file:///etc/passwd", false},
                                         std::pair{"--help", false}, std::pair{"javascript:alert(1)", false},
                                         std::pair{"https://a b.example.org", false},
                                         std::pair{"https://example.org/\nrm", false}, std::pair{"", false}),
                         [](const auto& test) { return "Case" + std::to_string(test.index); });

TEST_F(DesktopTest, TheRecordingDesktopRecordsLaunchesAndReportsMissingPrograms)
{
    EXPECT_EQ(engine::Desktop::Launch({"host-game", "/data/a.shelfmod"}).outcome, LaunchOutcome::Started);
    recording->SetProgramMissing("host-game", true);
    EXPECT_EQ(engine::Desktop::Launch({"host-game", "/data/b.shelfmod"}).outcome, LaunchOutcome::NotFound);
    EXPECT_FALSE(engine::Desktop::HasProgram("host-game"));
    // The launch that failed is not recorded, so only the first command is in the list.
    ASSERT_EQ(recording->Launches().size(), 1u);
    EXPECT_EQ(recording->Launches()[0], (std::vector<std::string>{"host-game", "/data/a.shelfmod"}));
}

class SettingsTest : public enginetest::EngineFixture {
protected:
    SettingsTest()
    {
        // The folder member already exists when this body runs. The reset that follows keeps one
        // test's values and overrides from reaching the next.
        engine::Paths::SetPersistentDataPath(folder.Path());
        engine::Settings::Reset();
    }
    ~SettingsTest() override
    {
        engine::Settings::Reset();
        engine::Paths::SetPersistentDataPath({});
    }
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the next lookup.
    void Write(const std::string& text) const { std::ofstream(folder / "settings.json") << text; }
    enginetest::TemporaryFolder folder;
};

TEST_F(SettingsTest, ValuesComeFromTheFileAndTheRunsOverridesComeFirst)
{
    Write(R"({"hostGameCommand": ["/opt/game/bin/game", "--open"], "storeHost": "https://s.example.org"})");
    EXPECT_EQ(engine::Settings::StringList("hostGameCommand"),
              (std::vector<std::string>{"/opt/game/bin/game", "--open"}));
    EXPECT_EQ(engine::Settings::String("storeHost"), "https://s.example.org");
    engine::Settings::OverrideString("storeHost", "https://other.example.org");
    EXPECT_EQ(engine::Settings::String("storeHost"), "https://other.example.org");
    EXPECT_EQ(engine::Settings::String("absent"), std::nullopt);
}

TEST_F(SettingsTest, AValueOfTheWrongKindIsLoggedWithTheFileAndKeyAndIgnored)
{
    // The string is not split or wrapped into a list, and the number is not turned into text.
    Write(R"({"hostGameCommand": "game --open", "storeHost": 5})");
    EXPECT_EQ(engine::Settings::StringList("hostGameCommand"), std::nullopt);
    EXPECT_EQ(engine::Settings::String("storeHost"), std::nullopt);
    const auto errors = log->Messages(engine::LogLevel::Error);
    // One error per lookup, in lookup order: index 0 belongs to the list and index 1 to the host.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find((folder / "settings.json").string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"hostGameCommand\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("\"storeHost\""), std::string::npos) << errors[1];
}

TEST_F(SettingsTest, ABrokenFileIsLoggedAndGivesTheDefaults)
{
    // The JSON stops after the colon, so the file as a whole cannot be parsed. The lookup gives
    // nullopt, which leaves the choice of a default to the caller.
    Write("{\"storeHost\": ");
    EXPECT_EQ(engine::Settings::String("storeHost"), std::nullopt);
    ASSERT_EQ(log->Messages(engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log->Messages(engine::LogLevel::Error)[0].find("settings.json"), std::string::npos);
}

}  // namespace
