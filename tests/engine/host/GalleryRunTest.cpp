// Runs the whole host program in-process, headless, on the gallery scene.
#include "engine/host/Host.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using enginetest::ScopedEnvironment;

// Each test calls RunHost as a command line would and judges it by its exit status, its output and
// the files it leaves. The statuses used here are 0 for a run that passes, 1 for a failed
// expectation in a script, and 2 for a run that cannot be carried out as asked.
class GalleryRunTest : public testing::Test {
protected:
    // Writes the script, runs it headless and returns the exit status. The script file is
    // overwritten by each call, while the data folder stays, so the log of one test gathers the
    // lines of all its runs.
    int Run(const std::string& script, std::vector<std::string> extra = {})
    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the host reads it.
        std::ofstream(folder / "run.script") << script;
        std::vector<std::string> args = {"--headless", "--script", (folder / "run.script").string(), "--data-dir",
                                         (folder / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return engine::RunHost(args, hooks);
    }

    // One folder per test: ctest runs them side by side.
    enginetest::TemporaryFolder temporary{"addonshelf-gallery"};
    // Members are initialised in the order they are declared: the temporary folder must stay above
    // this path, and the path above the two environment settings built from it.
    fs::path folder = temporary.Path();
    // Runs that fail before --data-dir is read log under the state home.
    ScopedEnvironment stateHome{"XDG_STATE_HOME", (folder / "state").string()};
    // Points the user's data directory into the test's folder, so a run that looks there does not
    // meet the real one.
    ScopedEnvironment dataHome{"XDG_DATA_HOME", (folder / "share").string()};
    engine::HostHooks hooks;
};

TEST_F(GalleryRunTest, TheDumpListsTheGallerysVisibleTexts)
{
    // Dumping before and after the tap shows the counter going from "Taps: 0" to "Taps: 1". No
    // frames command stands between the tap and the second dump, so the tap must have taken effect
    // by the time its command is done.
    ASSERT_EQ(Run("frames 2\ndump tree.json\ntap name:CountButton\ndump tapped.json\n"), 0);
    const nlohmann::json dump = nlohmann::json::parse(std::ifstream(folder / "data" / "tree.json"));
    const auto& texts = dump["texts"];
    // Entries are compared as whole strings, so "Item 1" is not satisfied by a longer text such as
    // "Item 12".
    for (const char* text : {"Gallery", "Simple", "Sliced", "Filled", "Tap me", "Fill +25%", "Taps: 0", "Item 1",
                             "Item 5", "Half transparent: group alpha 0.5"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    }
    // Items scrolled out of the viewport are clipped, so not listed.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Item 12"), texts.end());
    EXPECT_EQ(dump["screen"]["width"], 1080);
    const nlohmann::json tapped = nlohmann::json::parse(std::ifstream(folder / "data" / "tapped.json"));
    EXPECT_NE(std::find(tapped["texts"].begin(), tapped["texts"].end(), "Taps: 1"), tapped["texts"].end());
}

TEST_F(GalleryRunTest, TheScreenSizeAndSafeAreaComeFromTheCommandLine)
{
    // The given area covers rows 40 to 920 of 960, so row 15 lies outside it from whichever edge
    // rows are counted. The pixel check therefore looks at the band beyond the area, which must
    // have this colour.
    ASSERT_EQ(Run("frames 1\ndump tree.json\nexpect-pixel 20 15 20242C\n",
                  {"--size", "540x960", "--safe-area", "0,40,540,880"}),
              0);
    const nlohmann::json dump = nlohmann::json::parse(std::ifstream(folder / "data" / "tree.json"));
    EXPECT_EQ(dump["screen"]["width"], 540);
    EXPECT_EQ(dump["screen"]["height"], 960);
    EXPECT_EQ(dump["screen"]["safeArea"], (nlohmann::json{{"x", 0}, {"y", 40}, {"width", 540}, {"height", 880}}));
}

// A landscape --size draws the portrait screen a window of that size would
// show, and says so: its screenshots are that screen's size.
TEST_F(GalleryRunTest, ALandscapeSizeSaysWhatScreenItDrawsAndItsScreenshotsHaveThatSize)
{
    // A 9:16 screen 1080 high is 607.5 wide, which comes out as 608.
    ASSERT_EQ(Run("frames 1\n"
                  "expect-log \"--size 1920x1080 is wider than the app's portrait screen: the app runs on a 608x1080 "
                  "screen in its middle, and screenshots show that screen\"\n"
                  "screenshot wide.png\n",
                  {"--size", "1920x1080"}),
              0);
    // A PNG begins with an 8-byte signature, then the length and type of its first chunk at 4
    // bytes each. Width and height follow at offsets 16 and 20, so 24 bytes are enough.
    std::ifstream png(folder / "data" / "screenshots" / "wide.png", std::ios::binary);
    unsigned char header[24] = {};
    ASSERT_TRUE(png.read(reinterpret_cast<char*>(header), sizeof header));
    const auto word = [&](int at) {
        // PNG numbers have their high byte first: the bytes 0, 0, 2, 96 give 2 * 256 + 96 = 608.
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(word(16), 608);
    EXPECT_EQ(word(20), 1080);
    // A portrait size draws what it asks for, and says nothing.
    ASSERT_EQ(Run("frames 1\nexpect-no-log \"portrait screen\"\n", {"--size", "540x960"}), 0);
}

TEST_F(GalleryRunTest, ScenesAndScriptsThatCannotLoadAreErrors)
{
    EXPECT_EQ(Run("frames 1\n", {"--scene", "Nowhere"}), 2);
    fs::create_directories(folder / "content" / "Scenes");
    std::ofstream(folder / "content" / "Scenes" / "Broken.json")
        << R"({"roots": [{"components": [{"type": "Nope"}]}]})";
    EXPECT_EQ(Run("frames 1\n", {"--content", (folder / "content").string(), "--scene", "Broken"}), 2);
    // This script is well formed and runs, so its failed expectation gives 1; the next one cannot
    // be read as a command and gives 2.
    EXPECT_EQ(Run("frames 1\nexpect name:Nobody\n"), 1);
    EXPECT_EQ(Run("frames one\n"), 2);
    // Called directly because Run would write the script file first, and here it must not exist.
    EXPECT_EQ(engine::RunHost({"--headless", "--script", (folder / "missing.script").string(), "--data-dir",
                               (folder / "data").string()},
                              hooks),
              2);
    EXPECT_EQ(engine::RunHost({"--bogus"}, hooks), 2);
}

// A failed run whose content changed after the program was built says so,
// naming the newer file and the rebuild; a run whose content is older, or one
// that passes, says nothing of it.
TEST_F(GalleryRunTest, AFailedRunOnContentNewerThanTheProgramSaysToRebuild)
{
    const fs::path scene = folder / "content" / "Scenes" / "Broken.json";
    fs::create_directories(scene.parent_path());
    // Both scenes are written while the test program is running, so they are newer than it without
    // any change to their times.
    std::ofstream(scene) << R"({"roots": [{"components": [{"type": "Nope"}]}]})";
    std::ofstream(folder / "content" / "Scenes" / "Fine.json") << R"({"roots": [{"name": "Empty"}]})";
    // Counts the note in the whole log file. As runs append to that log, the count is a total over
    // all runs so far: staying at 1 means that the latest run added none.
    const auto countNotes = [&] {
        std::ifstream log(folder / "data" / "addonshelf.log");
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        std::size_t count = 0;
        for (std::size_t at = text.find("the program is older than its content"); at != std::string::npos;
             at = text.find("the program is older than its content", at + 1)) {
            ++count;
        }
        return count;
    };
    const std::vector<std::string> broken = {"--content", (folder / "content").string(), "--scene", "Broken"};
    ASSERT_EQ(Run("frames 1\n", broken), 2);
    EXPECT_EQ(countNotes(), 1u);
    std::ifstream log(folder / "data" / "addonshelf.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Broken.json changed after this program"), std::string::npos) << text;
    EXPECT_NE(text.find("scripts/run builds before it runs"), std::string::npos) << text;

    // The content is just as new here, so only the passing result can explain why no note appears.
    ASSERT_EQ(Run("frames 1\n", {"--content", (folder / "content").string(), "--scene", "Fine"}), 0);
    EXPECT_EQ(countNotes(), 1u) << "a run that passes needs no rebuild";

    // On Linux this link leads to the running executable. The host runs inside the test, so that
    // is the program whose age counts.
    const auto built = fs::last_write_time("/proc/self/exe");
    // The iterator yields folders as well as files, so the Scenes folder is aged along with the
    // files in it.
    for (const auto& entry : fs::recursive_directory_iterator(folder / "content")) {
        fs::last_write_time(entry.path(), built - std::chrono::hours(1));
    }
    // Same arguments and same failure as the first run; only the age of the content differs.
    ASSERT_EQ(Run("frames 1\n", broken), 2);
    EXPECT_EQ(countNotes(), 1u) << "content older than the program is not the cause";
}

// A data folder that is a file, or that lies under one, stops the run at once
// with one line naming it; nothing is written beside it.
TEST_F(GalleryRunTest, ADataFolderThatCannotBeAFolderStopsTheRunWithOneLine)
{
    std::ofstream(folder / "file") << "a file";
    std::ofstream(folder / "run.script") << "frames 1\n";
    // The second path can never be created, because its parent is a regular file.
    for (const fs::path& dataDir : {folder / "file", folder / "file" / "below"}) {
        testing::internal::CaptureStderr();
        // Run always passes its own data folder, so these runs build their arguments themselves.
        const int status = engine::RunHost(
            {"--headless", "--script", (folder / "run.script").string(), "--data-dir", dataDir.string()}, hooks);
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2) << dataDir;
        EXPECT_NE(error.find(dataDir.string()), std::string::npos) << error;
        // One newline means exactly one line of error output, with nothing after it from a later
        // stage.
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    }
    EXPECT_TRUE(fs::is_regular_file(folder / "file"));
}

// A data folder that takes no files (a read-only file system, or no write
// permission) stops the run the same way, before anything fails at a write.
TEST_F(GalleryRunTest, AReadOnlyDataFolderStopsTheRunWithOneLine)
{
    const fs::path dataDir = folder / "readonly";
    fs::create_directories(dataDir);
    std::ofstream(folder / "run.script") << "frames 1\n";
    // Remembers which way the folder was locked, so that the matching way is used to open it
    // again.
    bool isMounted = false;
    if (::geteuid() == 0) {
        // Root writes anywhere the file system lets it: make the file system
        // read-only.
        isMounted = ::mount(dataDir.c_str(), dataDir.c_str(), nullptr, MS_BIND, nullptr) == 0;
        // Binding the folder onto itself makes it a mount of its own, which the second call can
        // turn read-only without touching the file system around it. Two calls are needed because
        // Linux ignores the read-only flag while making a bind mount.
        if (!isMounted || ::mount("none", dataDir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            // Skipping leaves the test at once, so a bind mount that could not be made read-only
            // has to be undone first.
            if (isMounted) {
                ::umount2(dataDir.c_str(), MNT_DETACH);
            }
            GTEST_SKIP() << "cannot mount a read-only folder here";
        }
    } else {
        // Read and execute let the owner list and enter the folder, but not create files in it.
        fs::permissions(dataDir, fs::perms::owner_read | fs::perms::owner_exec);
    }
    testing::internal::CaptureStderr();
    const int status = engine::RunHost(
        {"--headless", "--script", (folder / "run.script").string(), "--data-dir", dataDir.string()}, hooks);
    const std::string error = testing::internal::GetCapturedStderr();
    // The folder is opened again before any check, so neither a mount nor a locked folder is left
    // behind whatever the checks find.
    if (isMounted) {
        ::umount2(dataDir.c_str(), MNT_DETACH);
    } else {
        fs::permissions(dataDir, fs::perms::owner_all);
    }
    EXPECT_EQ(status, 2);
    EXPECT_NE(error.find("the data folder " + dataDir.string() + " cannot be used: "), std::string::npos) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    // The standard library's own exception text can begin with "filesystem error"; the line must
    // give the reason without that wording.
    EXPECT_EQ(error.find("filesystem"), std::string::npos) << error;
}

TEST_F(GalleryRunTest, LogsGoToARotatingFileInTheDataFolder)
{
    // The script checks the message during the run; the file is read afterwards to show that the
    // same message also reached the disk.
    ASSERT_EQ(Run("frames 1\nexpect-log \"running scene 'Gallery'\"\n"), 0);
    std::ifstream log(folder / "data" / "addonshelf.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("running scene 'Gallery'"), std::string::npos);
}

}  // namespace

namespace {

// Gives an empty string when the file cannot be opened, so a check for some text then fails
// instead of crashing.
std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A newline ends a line rather than starting another: "a\nb\n" gives two lines, not three, while
// empty lines in between are kept. Tests that compare line counts rely on this.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // Without a closing newline, end is npos and the length is far too large; substr cuts it
        // to what remains.
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Keeps only lines marked as errors, so that information or warnings on the same stream do not
// upset a count.
std::vector<std::string> ErrorLines(const std::string& text)
{
    std::vector<std::string> errors;
    for (const std::string& line : SplitLines(text)) {
        if (line.find("[error]") != std::string::npos) {
            errors.push_back(line);
        }
    }
    return errors;
}

TEST_F(GalleryRunTest, AScriptThatIsAFolderOrHasNoCommandsIsABrokenScript)
{
    fs::create_directories(folder / "scripts");
    // Opening the stream is what creates the file; nothing is written, so it stays empty.
    std::ofstream(folder / "empty.script").flush();
    std::ofstream(folder / "comments.script") << "# nothing but a comment\n\n";
    for (const fs::path& script : {folder / "scripts", folder / "empty.script", folder / "comments.script"}) {
        testing::internal::CaptureStderr();
        const int status = engine::RunHost(
            {"--headless", "--script", script.string(), "--data-dir", (folder / "data").string()}, hooks);
        const std::vector<std::string> errors = ErrorLines(testing::internal::GetCapturedStderr());
        EXPECT_EQ(status, 2) << script;
        ASSERT_EQ(errors.size(), 1u) << script;
        EXPECT_NE(errors[0].find(script.string()), std::string::npos) << errors[0];
    }
    // All three runs share one data folder, so a single log holds each of their messages.
    const std::string log = ReadAll(folder / "data" / "addonshelf.log");
    EXPECT_NE(log.find("is a folder, not a script"), std::string::npos) << "script errors reach the log";
    EXPECT_NE(log.find("the script has no commands"), std::string::npos);
}

TEST_F(GalleryRunTest, AnOptionErrorIsOneLinePointingToHelpAndReachesTheLog)
{
    // The size is well formed but refused, and 5e-324 is the smallest positive double, so a check
    // for "greater than zero" alone would accept it as a step.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--bogus"}, {"--size", "16000x16000"}, {"--step=5e-324"}}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(engine::RunHost(args, hooks), 2);
        const std::vector<std::string> lines = SplitLines(testing::internal::GetCapturedStderr());
        ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
        // Cuts "--step=5e-324" down to "--step". An option without "=" is kept whole, since find
        // then gives npos.
        EXPECT_NE(lines[0].find(args[0].substr(0, args[0].find('='))), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("--help"), std::string::npos) << lines[0];
    }
    // None of these runs names a data folder, so their log goes under the state home that the
    // fixture set.
    const std::vector<std::string> log = SplitLines(ReadAll(folder / "state" / "addonshelf" / "addonshelf.log"));
    // Three runs of two lines each: 0 and 1 belong to "--bogus", and 5 is the error of the
    // "--step" run.
    ASSERT_EQ(log.size(), 6u) << "a header and the error for each run";
    EXPECT_NE(log[0].find("started, pid"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("--bogus"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("[error] unknown option '--bogus'"), std::string::npos) << log[1];
    EXPECT_NE(log[5].find("--step"), std::string::npos) << log[5];
}

TEST_F(GalleryRunTest, EveryLogLineIsStampedAndEachRunStartsWithAHeader)
{
    ASSERT_EQ(Run("frames 1\n"), 0);
    ASSERT_EQ(Run("frames 1\nexpect name:Nobody\n"), 1);
    const std::vector<std::string> lines = SplitLines(ReadAll(folder / "data" / "addonshelf.log"));
    ASSERT_GE(lines.size(), 4u);
    int headers = 0;
    for (const std::string& line : lines) {
        // 2026-01-31T23:59:58.250Z [info] ...
        ASSERT_GE(line.size(), 26u) << line;
        EXPECT_EQ(line[4], '-') << line;
        EXPECT_EQ(line[10], 'T') << line;
        // The stamp takes 24 characters, with its "Z" at index 23; a space and the opening bracket
        // of the level follow, which makes 26 the shortest length allowed.
        EXPECT_EQ(line.substr(23, 3), "Z [") << line;
        // The host runs inside the test process, so the pid in its header is the test's own.
        if (line.find("addonshelf 0.1.0 started, pid " + std::to_string(::getpid()) + ", options: --headless") !=
            std::string::npos) {
            ++headers;
        }
    }
    EXPECT_EQ(headers, 2);
    // The failed expectation is the run's error; a note may follow it (when
    // the content is newer than the program, which is the case while the
    // content is being edited).
    const auto error = std::find_if(lines.rbegin(), lines.rend(),
                                    [](const std::string& line) { return line.find("[error]") != std::string::npos; });
    // The search goes backwards, so it finds the last error in the log, which belongs to the
    // second run.
    ASSERT_NE(error, lines.rend()) << "the failed expectation is logged";
    EXPECT_NE(error->find("name:Nobody"), std::string::npos) << *error;
}

TEST_F(GalleryRunTest, WhatAScriptWritesLandsInTheDataFolder)
{
    ASSERT_EQ(Run("frames 1\nscreenshot shot.png\nscreenshot deeper/shot.png\ndump tree.json\n"), 0);
    EXPECT_TRUE(fs::is_regular_file(folder / "data" / "screenshots" / "shot.png"));
    EXPECT_TRUE(fs::is_regular_file(folder / "data" / "screenshots" / "deeper" / "shot.png"));
    EXPECT_TRUE(fs::is_regular_file(folder / "data" / "tree.json"));
    EXPECT_FALSE(fs::exists(folder / "shot.png")) << "nothing beside the script";
    EXPECT_FALSE(fs::exists(folder / "tree.json"));
    // Paths that climb out with ".." end with status 2, as a broken script does, and not with the
    // 1 of a failed expectation.
    EXPECT_EQ(Run("screenshot ../outside.png\n"), 2);
    EXPECT_EQ(Run("dump ../../outside.json\n"), 2);
    EXPECT_FALSE(fs::exists(folder / "outside.png"));
}

TEST_F(GalleryRunTest, EachSceneRunsItsOwnTour)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // No script is given, so the scene's own tour is what runs and takes the picture checked
    // below.
    ASSERT_EQ(engine::RunHost({"--headless", "--scene", "Gallery", "--data-dir", (folder / "data").string()}, hooks),
              0);
    // The two streams are joined so that a path printed once on each would be counted twice.
    const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_regular_file(folder / "data" / "screenshots" / "01-gallery.png"));
    const std::string shot = (folder / "data" / "screenshots" / "01-gallery.png").string();
    const std::size_t first = output.find(shot);
    ASSERT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find(shot, first + 1), std::string::npos) << "each picture's path is printed once:\n" << output;
    EXPECT_FALSE(fs::exists(folder / "data" / "screenshots" / "02-main.png")) << "not the main scene's tour";

    // A scene file of its own has no tour unless one is given.
    fs::create_directories(folder / "scenes");
    // The copy has the same content as the built-in scene, so only its being given as a file can
    // account for the different result.
    fs::copy_file(fs::path(ADDONSHELF_CONTENT_DIR) / "Scenes" / "Gallery.json", folder / "scenes" / "Copy.json");
    testing::internal::CaptureStderr();
    EXPECT_EQ(engine::RunHost({"--headless", "--scene", (folder / "scenes" / "Copy.json").string(), "--data-dir",
                               (folder / "data").string()},
                              hooks),
              2);
    const std::vector<std::string> errors = ErrorLines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("has no tour"), std::string::npos) << errors[0];
    // The same file runs normally once a script is given, so it was the tour that stopped it and
    // not the scene.
    EXPECT_EQ(Run("frames 1\nexpect name:CountButton\n", {"--scene", (folder / "scenes" / "Copy.json").string()}), 0);
    EXPECT_EQ(Run("frames 1\n", {"--scene", (folder / "scenes" / "Missing.json").string()}), 2);
}

}  // namespace
