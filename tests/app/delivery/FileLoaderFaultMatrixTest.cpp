// The file loader against real failures of the file system: a full disk, a
// read-only file system, a folder the process may not write, a source that
// is missing or unreadable, and a process killed in the middle of a copy.
// Rows that mount a file system need root and are skipped without it (CI
// runs them as root); rows that need a user without the rights run a child
// process as "nobody" when the tests run as root.
#include "app/delivery/DeliveryTestSupport.h"
#include "app/delivery/FileLoader.h"
#include "app/delivery/FolderToSave.h"
#include "app/delivery/WebRequestRawLoader.h"
#include "engine/core/Enum.h"
#include "support/LocalHttpServer.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app::FileLoader;
using app::LoadStatus;
using engine::LogLevel;
using enginetest::ListTree;
using enginetest::PatternBytes;
using enginetest::TemporaryFiles;
using enginetest::WriteFile;

constexpr uid_t kNobody = 65534;

using apptest::kIsThreadSanitized;

bool IsRoot()
{
    return ::geteuid() == 0;
}

using apptest::StatusName;

// What one load ended with: its status and the log lines it wrote.
struct Outcome {
    LoadStatus status = LoadStatus::InProgress;
    std::vector<engine::LogLine> lines;

    int CountAt(LogLevel level) const
    {
        int count = 0;
        for (const auto& line : lines) {
            count += line.level == level ? 1 : 0;
        }
        return count;
    }
    bool Has(LogLevel level, const std::string& text) const
    {
        for (const auto& line : lines) {
            if (line.level == level && line.message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

class FileLoaderFaultMatrix : public apptest::DeliveryFixture {
protected:
    ~FileLoaderFaultMatrix() override { Unmount(); }

    void Unmount()
    {
        for (auto it = _mounts.rbegin(); it != _mounts.rend(); ++it) {
            ::umount2(it->c_str(), MNT_DETACH);
        }
        _mounts.clear();
    }

    bool Mount(const char* source, const fs::path& at, const char* type, unsigned long flags, const char* options)
    {
        if (::mount(source, at.c_str(), type, flags, options) != 0) {
            return false;
        }
        _mounts.push_back(at);
        return true;
    }

    // The data folder as a tmpfs of `bytes`.
    bool MountSmallDataFolder(std::size_t bytes)
    {
        return Mount("tmpfs", data, "tmpfs", 0, fmt::format("size={}", bytes).c_str());
    }

    // A folder, read-only, bound over itself.
    bool MountReadOnly(const fs::path& folder)
    {
        return Mount(folder.c_str(), folder, nullptr, MS_BIND, nullptr) &&
               Mount("none", folder, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
    }

    Outcome Load(const std::string& key)
    {
        log->Clear();
        FileLoader loader(key);
        auto task = loader.Load();
        Outcome outcome;
        if (RunUntilDone(task)) {
            outcome.status = task.Result();
        }
        outcome.lines = log->Lines();
        return outcome;
    }

    // Runs the load in a child process as "nobody" (the parent is root) and
    // hands back its status and how many lines it logged at each level.
    Outcome LoadAsNobody(const std::string& key)
    {
        // The child must be able to reach the folders at all.
        for (fs::path path = data; path != root.Path().parent_path(); path = path.parent_path()) {
            fs::permissions(path, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        }
        for (fs::path path = assets; path != root.Path(); path = path.parent_path()) {
            fs::permissions(path, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        }
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                ::_exit(100);
            }
            const Outcome outcome = Load(key);
            const int errors = std::min(outcome.CountAt(LogLevel::Error), 3);
            const int exceptions = std::min(outcome.CountAt(LogLevel::Exception), 3);
            ::_exit(static_cast<int>(outcome.status) * 16 + errors * 4 + exceptions);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        Outcome outcome;
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 100) {
            ADD_FAILURE() << "the child process failed";
            return outcome;
        }
        const int code = WEXITSTATUS(status);
        outcome.status = static_cast<LoadStatus>(code / 16);
        for (int i = 0; i < (code / 4) % 4; ++i) {
            outcome.lines.push_back({LogLevel::Error, {}});
        }
        for (int i = 0; i < code % 4; ++i) {
            outcome.lines.push_back({LogLevel::Exception, {}});
        }
        return outcome;
    }

    // Nothing at the target, no temporary file, nothing outside the save
    // folder changed.
    void ExpectNothingLeft(const std::string& key, const std::vector<std::string>& outsideBefore)
    {
        EXPECT_FALSE(fs::exists(fs::symlink_status(saveFolder / key)));
        EXPECT_TRUE(TemporaryFiles(root.Path()).empty());
        EXPECT_EQ(Outside(), outsideBefore);
    }

    // Every entry under the test's root that is not in the save folder.
    std::vector<std::string> Outside()
    {
        std::vector<std::string> entries;
        for (const auto& entry : ListTree(root.Path())) {
            if (!entry.starts_with("data/FillData")) {
                entries.push_back(entry);
            }
        }
        return entries;
    }

private:
    std::vector<fs::path> _mounts;
};

TEST_F(FileLoaderFaultMatrix, NoSpaceIsDiskFullWithTheBytesNeededAndFreeAndNoFileWritten)
{
    if (!IsRoot() || !MountSmallDataFolder(1024 * 1024)) {
        GTEST_SKIP() << "needs root: mounts a small tmpfs";
    }
    WriteFile(assets / "big.shelfmod", PatternBytes(2 * 1024 * 1024));
    const auto outside = Outside();
    const Outcome outcome = Load("big.shelfmod");
    EXPECT_EQ(StatusName(outcome.status), StatusName(LoadStatus::DiskIsFull));
    EXPECT_EQ(outcome.CountAt(LogLevel::Exception), 0);
    EXPECT_TRUE(outcome.Has(LogLevel::Error, "Disk full. "));
    EXPECT_TRUE(outcome.Has(LogLevel::Error, "needs 2097152 bytes"));
    EXPECT_TRUE(outcome.Has(LogLevel::Error, "bytes are free in " + saveFolder.string()));
    ExpectNothingLeft("big.shelfmod", outside);
}

TEST_F(FileLoaderFaultMatrix, AFileThatFitsStillCopiesOntoTheSmallFileSystem)
{
    if (!IsRoot() || !MountSmallDataFolder(1024 * 1024)) {
        GTEST_SKIP() << "needs root: mounts a small tmpfs";
    }
    WriteFile(assets / "small.shelfmod", PatternBytes(256 * 1024));
    const Outcome outcome = Load("small.shelfmod");
    EXPECT_EQ(StatusName(outcome.status), StatusName(LoadStatus::Success));
    EXPECT_EQ(fs::file_size(saveFolder / "small.shelfmod"), 256u * 1024u);
    EXPECT_TRUE(TemporaryFiles(data).empty());
}

// A read-only file system under the data folder or under the save folder
// alone (the data folder stays writable, so the start does not stop): the
// load ends as no access, with one line naming the folder that refused,
// whether the file goes straight into it or into a folder not yet made.
TEST_F(FileLoaderFaultMatrix, AReadOnlyFileSystemIsNoAccessWithOneLineNamingTheFolder)
{
    struct Case {
        const char* name;
        bool isSaveFolderOnly;
        std::string key;
    };
    const std::vector<Case> cases = {
        {"data folder, file at the top", false, "castle.shelfmod"},
        {"save folder, file at the top", true, "castle.shelfmod"},
        {"save folder, file in a new folder", true, "Mods/castle.shelfmod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(saveFolder);
        if (!IsRoot() || !MountReadOnly(c.isSaveFolderOnly ? saveFolder : data)) {
            GTEST_SKIP() << "needs root: mounts a folder read-only";
        }
        WriteFile(assets / c.key, PatternBytes(300000));
        const auto outside = Outside();
        const Outcome outcome = Load(c.key);
        EXPECT_EQ(StatusName(outcome.status), StatusName(LoadStatus::NoAccess));
        EXPECT_EQ(outcome.CountAt(LogLevel::Exception), 0);
        ASSERT_EQ(outcome.lines.size(), 1u);
        EXPECT_EQ(outcome.lines[0].level, LogLevel::Error);
        EXPECT_EQ(outcome.lines[0].message,
                  "Cannot write into the folder " + saveFolder.string() + ": Read-only file system");
        ExpectNothingLeft(c.key, outside);
        Unmount();
    }
}

TEST_F(FileLoaderFaultMatrix, AFolderThatMayNotBeWrittenIsNoAccess)
{
    WriteFile(assets / "castle.shelfmod", PatternBytes(300000));
    fs::create_directories(saveFolder);
    const auto outside = Outside();
    Outcome outcome;
    if (IsRoot()) {
        if (kIsThreadSanitized) {
            GTEST_SKIP() << "forks a child that starts threads";
        }
        // Root may write anywhere: the load runs as a user who may not.
        outcome = LoadAsNobody("castle.shelfmod");
    } else {
        fs::permissions(saveFolder, fs::perms::owner_read | fs::perms::owner_exec);
        outcome = Load("castle.shelfmod");
        EXPECT_TRUE(outcome.Has(LogLevel::Error,
                                "Cannot write into the folder " + saveFolder.string() + ": Permission denied"));
        fs::permissions(saveFolder, fs::perms::owner_all);
    }
    EXPECT_EQ(StatusName(outcome.status), StatusName(LoadStatus::NoAccess));
    EXPECT_EQ(outcome.CountAt(LogLevel::Error), 1);
    EXPECT_EQ(outcome.CountAt(LogLevel::Exception), 0);
    ExpectNothingLeft("castle.shelfmod", outside);
}

TEST_F(FileLoaderFaultMatrix, AMissingSourceIsAnInternalErrorThatIsNotLogged)
{
    const auto outside = Outside();
    const Outcome outcome = Load("mods/missing.shelfmod");
    EXPECT_EQ(StatusName(outcome.status), StatusName(LoadStatus::InternalError));
    EXPECT_TRUE(outcome.lines.empty());
    ExpectNothingLeft("mods/missing.shelfmod", outside);
}

TEST_F(FileLoaderFaultMatrix, AnUnreadableSourceIsAnUnknownErrorWithItsErrorLine)
{
    WriteFile(assets / "locked.shelfmod", PatternBytes(1000));
    fs::permissions(assets / "locked.shelfmod", fs::perms::none);
    // A save folder anyone may write: only the source is in the way.
    fs::create_directories(saveFolder);
    fs::permissions(saveFolder, fs::perms::all);
    const auto outside = Outside();
    Outcome outcome;
    if (IsRoot()) {
        if (kIsThreadSanitized) {
            GTEST_SKIP() << "forks a child that starts threads";
        }
        outcome = LoadAsNobody("locked.shelfmod");
    } else {
        outcome = Load("locked.shelfmod");
        EXPECT_TRUE(outcome.Has(LogLevel::Error, "403 Source file not readable: "));
    }
    // The source answers 403, which the decision table reports as an error.
    EXPECT_EQ(StatusName(outcome.status), StatusName(LoadStatus::UnknownError));
    EXPECT_EQ(outcome.CountAt(LogLevel::Error), 1);
    EXPECT_EQ(outcome.CountAt(LogLevel::Exception), 0);
    ExpectNothingLeft("locked.shelfmod", outside);
}

TEST_F(FileLoaderFaultMatrix, ACopyKilledMidwayLeavesATemporaryFileThatTheNextStartRemoves)
{
    if (kIsThreadSanitized) {
        GTEST_SKIP() << "forks a child that starts threads";
    }
    enginetest::LocalHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    server.Add("/castle.shelfmod",
               {200, PatternBytes(1024 * 1024), enginetest::LocalHttpServer::Behaviour::StallInBody});
    const fs::path target = saveFolder / "mods" / "castle.shelfmod";
    const pid_t child = ::fork();
    if (child == 0) {
        app::WebRequestRawLoader loader;
        auto task = loader.Load(server.Url("/castle.shelfmod"), target.string());
        for (;;) {
            Rt().Frame();
            ::usleep(1000);
        }
    }
    // Until the child has written part of the body.
    bool isWriting = false;
    for (int i = 0; i < 30000 && !isWriting; ++i) {
        for (const auto& entry : TemporaryFiles(saveFolder)) {
            isWriting = isWriting || fs::file_size(saveFolder / entry) > 0;
        }
        ::usleep(1000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(isWriting);
    const auto leftovers = TemporaryFiles(saveFolder);
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_FALSE(fs::exists(target));

    log->Clear();
    EXPECT_EQ(app::FolderToSave::RemoveLeftoverTemporaryFiles(), 1);
    EXPECT_TRUE(TemporaryFiles(saveFolder).empty());
    const auto lines = log->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Information);
    EXPECT_EQ(lines[0].message,
              "Removed a temporary file left by an earlier run: " + (saveFolder / leftovers[0]).string());
}

TEST_F(FileLoaderFaultMatrix, TheStartUpSweepTouchesOnlyTheLoadersOwnTemporaryFilesInsideTheSaveFolder)
{
    const std::string left = app::FolderToSave::TemporaryFileName();
    WriteFile(saveFolder / "castle.shelfmod", "stored");
    // Mods of their own whose keys end in ".temp".
    WriteFile(saveFolder / "a.temp", "a mod");
    WriteFile(saveFolder / "mods" / "castle.shelfmod.temp", "a mod");
    WriteFile(saveFolder / left, "left");
    WriteFile(saveFolder / "mods" / app::FolderToSave::TemporaryFileName(), "left");
    fs::create_directories(saveFolder / "folder.temp");
    fs::create_directories(saveFolder / app::FolderToSave::TemporaryFileName());
    WriteFile(root / "outside" / left, "not ours");
    fs::create_directory_symlink(root / "outside", saveFolder / "link");
    fs::create_symlink(root / "outside" / left, saveFolder / app::FolderToSave::TemporaryFileName());
    log->Clear();
    EXPECT_EQ(app::FolderToSave::RemoveLeftoverTemporaryFiles(), 3);
    const auto kept = ListTree(saveFolder);
    EXPECT_EQ(kept.size(), 7u) << testing::PrintToString(kept);
    for (const char* name : {"a.temp", "castle.shelfmod", "folder.temp", "link", "mods", "mods/castle.shelfmod.temp"}) {
        EXPECT_THAT(kept, testing::Contains(name));
    }
    EXPECT_EQ(enginetest::ReadFile(root / "outside" / left), "not ours");
    EXPECT_EQ(log->Lines().size(), 3u);
}

// Delivery writes through a save folder that is a link; the sweep follows
// the same folder, so that what a killed copy left there goes too.
TEST_F(FileLoaderFaultMatrix, ALinkedSaveFolderIsSweptAsDeliveryWritesThroughIt)
{
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    fs::remove_all(saveFolder);
    fs::create_directory_symlink(elsewhere, saveFolder);
    WriteFile(elsewhere / "castle.shelfmod", "stored");
    WriteFile(elsewhere / app::FolderToSave::TemporaryFileName(), "left");
    EXPECT_EQ(app::FolderToSave::RemoveLeftoverTemporaryFiles(), 1);
    EXPECT_EQ(ListTree(elsewhere), (std::vector<std::string>{"castle.shelfmod"}));
}

}  // namespace
