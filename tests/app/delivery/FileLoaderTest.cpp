/*
 * Checks that a load copies the packaged file of its key into the save folder, and that a load
 * ending any other way gives the right status and log output. The load tests write a source under
 * assets, start a load, step its task with runtime frames where it is not done at once, then
 * compare the status with what lies on disk. The failure tests use no loader: they hand ready-made
 * exceptions straight to ClassifyLoadFailure, which returns the status and writes the log line in
 * the same call, so both are checked together.
 */
#include "app/delivery/DeliveryTestSupport.h"
#include "app/delivery/FileLoader.h"
#include "app/delivery/LoadFailure.h"
#include "engine/core/CancellationToken.h"
#include "engine/core/Enum.h"
#include "engine/platform/TargetFile.h"
#include "engine/platform/WebRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app::FileLoader;
using app::LoadStatus;
using engine::LogLevel;
using enginetest::ListTree;
using enginetest::PatternBytes;
using enginetest::ReadFile;
using enginetest::TemporaryFiles;
using enginetest::WriteFile;

using apptest::StatusName;

class FileLoaderTest : public apptest::DeliveryFixture {
protected:
    // Keeps the captured lines of one level in their logged order, so a test can count exceptions
    // without failing on lines of another level.
    std::vector<engine::LogLine> LinesAt(LogLevel level) const
    {
        std::vector<engine::LogLine> lines;
        for (const auto& line : log->Lines()) {
            if (line.level == level) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

TEST_F(FileLoaderTest, CopiesTheFileOfItsKeyFromThePackageIntoTheSaveFolder)
{
    // Three bytes past 4 MiB, 4194307 in all, so the copy has to handle a last piece that does not
    // fill a block of any even size.
    const std::string content = PatternBytes(4 * 1024 * 1024 + 3);
    WriteFile(assets / "mods" / "castle.shelfmod", content);
    FileLoader loader("mods/castle.shelfmod");
    EXPECT_TRUE(loader.IsOverwriteFile());
    EXPECT_EQ(loader.PathToFile(), (saveFolder / "mods" / "castle.shelfmod").string());
    EXPECT_FALSE(loader.IsLoaded());
    std::vector<float> progress;
    loader.OnProgressUpdate().Subscribe([&](float value) { progress.push_back(value); });

    auto task = loader.Load();
    // No frame has run yet: the loader counts as busy from the call to Load itself, not from the
    // first progress.
    EXPECT_TRUE(loader.IsLoading());
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_EQ(StatusName(task.Result()), StatusName(LoadStatus::Success));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both multi-megabyte strings on a
    // mismatch.
    EXPECT_TRUE(ReadFile(loader.PathToFile()) == content);
    EXPECT_TRUE(loader.IsLoaded());
    EXPECT_FALSE(loader.IsLoading());
    EXPECT_FALSE(progress.empty());
    EXPECT_TRUE(TemporaryFiles(data).empty());
    EXPECT_TRUE(log->Lines().empty());
}

// Compares two files in blocks, without holding either whole.
bool HaveSameContent(const fs::path& a, const fs::path& b)
{
    // A file that cannot be opened leaves its stream failed without the end-of-file flag, so the
    // loop is skipped and the result is false, even when both are missing.
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    std::vector<char> blockA(1 << 20), blockB(1 << 20);
    while (first && second) {
        first.read(blockA.data(), static_cast<std::streamsize>(blockA.size()));
        second.read(blockB.data(), static_cast<std::streamsize>(blockB.size()));
        // The byte counts are compared first, which catches files of different length and keeps
        // std::equal within what both reads filled. For two 64 MiB files the 65th read returns 0
        // bytes on both sides, compares an empty range and sets the end-of-file flag, which ends
        // the loop.
        if (first.gcount() != second.gcount() ||
            !std::equal(blockA.begin(), blockA.begin() + first.gcount(), blockB.begin())) {
            return false;
        }
    }
    // The loop also ends on a read error, so only two streams that both reached their end count as
    // equal.
    return first.eof() && second.eof();
}

TEST_F(FileLoaderTest, CopiesTheGeneratedSixtyFourMebibyteModByteForByte)
{
    fs::create_directories(assets / "mods");
    fs::copy_file(ADDONSHELF_BIG_MOD_FILE, assets / "mods" / "BigMod.shelfmod");
    FileLoader loader("mods/BigMod.shelfmod");
    // Starts below zero so that a first report of 0 passes the strict comparison. After that each
    // value must exceed the one before, so a repeated value fails as well as a falling one.
    float lastProgress = -1.0f;
    int progressCount = 0;
    loader.OnProgressUpdate().Subscribe([&](float value) {
        EXPECT_GT(value, lastProgress);
        lastProgress = value;
        ++progressCount;
    });
    auto task = loader.Load();
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_EQ(StatusName(task.Result()), StatusName(LoadStatus::Success));
    EXPECT_EQ(fs::file_size(loader.PathToFile()), 64u * 1024u * 1024u);
    EXPECT_TRUE(HaveSameContent(ADDONSHELF_BIG_MOD_FILE, loader.PathToFile()));
    EXPECT_GE(progressCount, 1);
    EXPECT_TRUE(TemporaryFiles(data).empty());
}

TEST_F(FileLoaderTest, AStoredFileIsKeptWithoutOverwriteAndCopiedAgainWithIt)
{
    // The two contents differ, so reading the target tells which file won.
    WriteFile(assets / "castle.shelfmod", "packaged");
    WriteFile(saveFolder / "castle.shelfmod", "stored");
    FileLoader loader("castle.shelfmod");
    loader.SetOverwriteFile(false);
    int progressCount = 0;
    loader.OnProgressUpdate().Subscribe([&](float) { ++progressCount; });

    auto kept = loader.Load();
    // Done without a single frame: with overwriting off, a file already at the target ends the
    // load as a success at once, and no progress is reported.
    ASSERT_TRUE(kept.IsDone());
    EXPECT_EQ(StatusName(kept.Result()), StatusName(LoadStatus::Success));
    EXPECT_EQ(ReadFile(saveFolder / "castle.shelfmod"), "stored");
    EXPECT_EQ(progressCount, 0);

    // The same loader is used again, which also shows that a finished load leaves it ready for
    // another.
    loader.SetOverwriteFile(true);
    auto copied = loader.Load();
    ASSERT_TRUE(RunUntilDone(copied));
    EXPECT_EQ(StatusName(copied.Result()), StatusName(LoadStatus::Success));
    EXPECT_EQ(ReadFile(saveFolder / "castle.shelfmod"), "packaged");
}

TEST_F(FileLoaderTest, AKeyThePackageDoesNotCarryIsAnInternalErrorAndLeavesNothing)
{
    FileLoader loader("mods/missing.shelfmod");
    auto task = loader.Load();
    ASSERT_TRUE(RunUntilDone(task));
    // A missing source answers 404, which the decision table does not log.
    EXPECT_EQ(StatusName(task.Result()), StatusName(LoadStatus::InternalError));
    EXPECT_TRUE(log->Lines().empty());
    EXPECT_FALSE(fs::exists(loader.PathToFile()));
    EXPECT_TRUE(TemporaryFiles(data).empty());
}

TEST_F(FileLoaderTest, ACancelledLoadIsACancelThatIsNotLogged)
{
    // The file is large so that the load is still running after one frame. The ASSERT_FALSE below
    // guards this: if the copy had already ended, the cancel would have nothing to stop.
    WriteFile(assets / "big.shelfmod", PatternBytes(64 * 1024 * 1024));
    FileLoader loader("big.shelfmod");
    engine::CancellationTokenSource source;
    auto task = loader.Load(source.Token());
    Rt().Frame();
    ASSERT_FALSE(task.IsDone());
    source.Cancel();
    // Cancelling does not have to finish the task on the spot; one more frame must be enough. By
    // then the temporary file must be gone too, not just the target missing.
    Rt().Frame();
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(StatusName(task.Result()), StatusName(LoadStatus::Cancel));
    EXPECT_TRUE(log->Lines().empty());
    EXPECT_FALSE(fs::exists(loader.PathToFile()));
    EXPECT_TRUE(TemporaryFiles(data).empty());
    EXPECT_FALSE(loader.IsLoading());
}

TEST_F(FileLoaderTest, ABusyLoaderAnswersInProgressAndTheFirstLoadGoesOn)
{
    const std::string content = PatternBytes(16 * 1024 * 1024);
    WriteFile(assets / "big.shelfmod", content);
    FileLoader loader("big.shelfmod");
    auto first = loader.Load();
    // The second call is answered while the first still runs, with a finished task of its own. It
    // must not touch the first: the loader stays busy, and the first load later succeeds with the
    // full content.
    auto second = loader.Load();
    ASSERT_TRUE(second.IsDone());
    EXPECT_EQ(StatusName(second.Result()), StatusName(LoadStatus::InProgress));
    EXPECT_TRUE(loader.IsLoading());
    ASSERT_TRUE(RunUntilDone(first));
    EXPECT_EQ(StatusName(first.Result()), StatusName(LoadStatus::Success));
    EXPECT_TRUE(ReadFile(loader.PathToFile()) == content);
}

TEST_F(FileLoaderTest, ALoaderDestroyedDuringItsLoadEndsItAsCancelled)
{
    WriteFile(assets / "big.shelfmod", PatternBytes(64 * 1024 * 1024));
    // The loader is held by pointer so that the test can end its life in mid-load. The task
    // outlives it and must still reach a result, which takes one more frame; nothing may remain in
    // the save folder, neither the target nor a partial copy.
    auto loader = std::make_unique<FileLoader>("big.shelfmod");
    auto task = loader->Load();
    Rt().Frame();
    loader.reset();
    Rt().Frame();
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(StatusName(task.Result()), StatusName(LoadStatus::Cancel));
    EXPECT_TRUE(ListTree(saveFolder).empty());
}

// The name becomes part of the test's name, so it has to be unique within the suite and made of
// letters, digits or underscores.
struct BadKey {
    const char* name;
    std::string key;
};

class FileLoaderBadKey : public FileLoaderTest, public testing::WithParamInterface<BadKey> {
protected:
    FileLoaderBadKey()
    {
        // A file outside both folders that a bad key could reach, and links
        // out of each folder.
        WriteFile(root / "outside" / "secret.shelfmod", "outside");
        // A real source for the key "./castle.shelfmod", so that its refusal comes from the dot
        // and not from a missing file.
        WriteFile(assets / "castle.shelfmod", "packaged");
        fs::create_directories(saveFolder);
        fs::create_directory_symlink(root / "outside", saveFolder / "out");
        fs::create_directory_symlink(root / "outside", assets / "away");
        // The key "out/secret.shelfmod" gets a valid source in the package, so only the link in
        // the save folder can be the reason to refuse it. Followed, that link would let the copy
        // overwrite the outside file.
        WriteFile(assets / "out" / "secret.shelfmod", "packaged");
    }
};

TEST_P(FileLoaderBadKey, IsRefusedAsAnInvalidArgumentBeforeAnythingIsReadOrWritten)
{
    // Taken after the constructor has placed its links, so the comparison at the end shows only
    // what the load changed.
    const auto saveBefore = ListTree(saveFolder);
    const auto outsideBefore = ListTree(root / "outside");
    FileLoader loader(GetParam().key);
    EXPECT_FALSE(loader.IsLoaded());
    auto task = loader.Load();
    ASSERT_TRUE(task.IsDone()) << "a refused key starts no request";
    EXPECT_EQ(StatusName(task.Result()), StatusName(LoadStatus::InternalError));
    // A missing source also ends as InternalError but logs nothing. The exception line is what
    // tells a refused key from an absent file.
    const auto lines = LinesAt(LogLevel::Exception);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].message.find("invalid file key"), std::string::npos) << lines[0].message;
    EXPECT_EQ(ListTree(saveFolder), saveBefore);
    EXPECT_EQ(ListTree(root / "outside"), outsideBefore);
    EXPECT_EQ(ReadFile(root / "outside" / "secret.shelfmod"), "outside");
}

// "mods/../../outside/secret.shelfmod" reduces to "../outside/secret.shelfmod", the same target as
// the Parent row, but it begins with an ordinary folder, so checking only the first part would
// miss it. The Nul key is given a length because a string built from the bare literal would stop
// at the zero byte.
INSTANTIATE_TEST_SUITE_P(Keys, FileLoaderBadKey,
                         testing::Values(BadKey{"Empty", ""}, BadKey{"Absolute", "/etc/hostname"},
                                         BadKey{"Parent", "../outside/secret.shelfmod"},
                                         BadKey{"ParentInside", "mods/../../outside/secret.shelfmod"},
                                         BadKey{"Dot", "./castle.shelfmod"},
                                         BadKey{"EmptyPart", "mods//castle.shelfmod"},
                                         BadKey{"Nul", std::string("castle\0.shelfmod", 15)},
                                         BadKey{"LinkOutOfSaveFolder", "out/secret.shelfmod"},
                                         BadKey{"LinkOutOfPackage", "away/secret.shelfmod"}),
                         [](const testing::TestParamInfo<BadKey>& row) { return std::string(row.param.name); });

// The failure table of the file loader, over the kinds of failure that can
// end a raw load.
enum class Logged { No, AsException, AsError };

// One exception with the status it must give and whether classifying it writes a line, and at
// which level.
struct FailureRow {
    const char* name;
    std::exception_ptr failure;
    LoadStatus status;
    Logged logged;
};

std::exception_ptr FileSystemFailure(int code)
{
    // The code uses the generic category, so its value is the plain errno number. The path need
    // not exist; nothing is opened here.
    return std::make_exception_ptr(fs::filesystem_error(engine::DescribeFileError(code, "Cannot write /data/x.temp"),
                                                        "/data/x.temp",
                                                        std::error_code(code, std::generic_category())));
}

const std::vector<FailureRow>& FailureRows()
{
    // The exception type alone does not decide. A plain system_error with ECONNREFUSED is a
    // connection error, while one with EACCES is no access, as the "no path" case further down
    // shows. A runtime_error counts as a full disk only if its text holds "Disk full." in that
    // exact case. The disk-full rows expect no line from the classifier, although a real load onto
    // a full disk does log one.
    static const std::vector<FailureRow> rows = {
        {"Cancellation", std::make_exception_ptr(engine::OperationCanceled()), LoadStatus::Cancel, Logged::No},
        {"HttpRequest", std::make_exception_ptr(engine::HttpRequestError("no download handler")),
         LoadStatus::ConnectionError, Logged::AsException},
        {"Network", std::make_exception_ptr(std::system_error(ECONNREFUSED, std::generic_category(), "connect")),
         LoadStatus::ConnectionError, Logged::AsException},
        {"FileNotFound", FileSystemFailure(ENOENT), LoadStatus::InternalError, Logged::AsException},
        {"NotADirectory", FileSystemFailure(ENOTDIR), LoadStatus::InternalError, Logged::AsException},
        {"InvalidArgument", std::make_exception_ptr(std::invalid_argument("invalid file key")),
         LoadStatus::InternalError, Logged::AsException},
        {"OutOfRange", std::make_exception_ptr(std::out_of_range("index")), LoadStatus::InternalError,
         Logged::AsException},
        {"NameTooLong", FileSystemFailure(ENAMETOOLONG), LoadStatus::InternalError, Logged::AsException},
        {"AccessDenied", FileSystemFailure(EACCES), LoadStatus::NoAccess, Logged::AsError},
        {"NotPermitted", FileSystemFailure(EPERM), LoadStatus::NoAccess, Logged::AsError},
        {"ReadOnly", FileSystemFailure(EROFS), LoadStatus::NoAccess, Logged::AsError},
        {"NoSpace", FileSystemFailure(ENOSPC), LoadStatus::DiskIsFull, Logged::No},
        {"Quota", FileSystemFailure(EDQUOT), LoadStatus::DiskIsFull, Logged::No},
        {"DiskFullMessage", std::make_exception_ptr(std::runtime_error("write: Disk full. 10 bytes needed")),
         LoadStatus::DiskIsFull, Logged::No},
        {"DiskFullIsCaseSensitive", std::make_exception_ptr(std::runtime_error("disk full.")), LoadStatus::UnknownError,
         Logged::AsException},
        {"InputOutput", FileSystemFailure(EIO), LoadStatus::UnknownError, Logged::AsException},
        {"Other", std::make_exception_ptr(std::runtime_error("something else")), LoadStatus::UnknownError,
         Logged::AsException},
        {"NotAStandardException", std::make_exception_ptr(42), LoadStatus::UnknownError, Logged::AsException},
    };
    return rows;
}

// Catches the log without any folders or runtime. The member is built before the constructor body
// runs and destroyed after the destructor body, so the sink is alive for as long as it is
// registered.
class FileLoaderFailureTable : public testing::TestWithParam<FailureRow> {
protected:
    FileLoaderFailureTable() { engine::Log::AddSink(log); }
    ~FileLoaderFailureTable() override { engine::Log::RemoveSink(log); }
    std::shared_ptr<engine::MemoryLogSink> log = std::make_shared<engine::MemoryLogSink>();
};

TEST_P(FileLoaderFailureTable, ClassifiesEveryFailureAndLogsOnlyThoseWorthIt)
{
    // Called exactly once, since each call may log and the checks below expect no more than one
    // line.
    EXPECT_EQ(StatusName(app::ClassifyLoadFailure(GetParam().failure)), StatusName(GetParam().status));
    const auto lines = log->Lines();
    if (GetParam().logged == Logged::No) {
        EXPECT_TRUE(lines.empty());
    } else {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, GetParam().logged == Logged::AsError ? LogLevel::Error : LogLevel::Exception);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileLoaderFailureTable, testing::ValuesIn(FailureRows()),
                         [](const testing::TestParamInfo<FailureRow>& row) { return std::string(row.param.name); });

TEST(FileLoaderFailure, ALoggedFailureNamesItsKindAndMessage)
{
    auto log = std::make_shared<engine::MemoryLogSink>();
    engine::Log::AddSink(log);
    app::ClassifyLoadFailure(FileSystemFailure(EIO));
    // Removed before the first assertion, because a failed ASSERT returns at once and would leave
    // the sink registered for later tests.
    engine::Log::RemoveSink(log);
    const auto lines = log->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].message.find("filesystem_error"), std::string::npos) << lines[0].message;
    EXPECT_NE(lines[0].message.find("Cannot write /data/x.temp"), std::string::npos) << lines[0].message;
}

// A folder that may not be written is one line naming the folder that
// refused and why: the one the failure names, or the nearest one above it
// that is there, or the save folder when the failure names no path.
TEST_F(FileLoaderTest, NoAccessIsOneLineNamingTheFolderAndTheReason)
{
    // Only Mods is made. The temporary file in it does not exist, so the first case must climb one
    // step to Mods; Worlds/Deep has no existing parent below the save folder, so the second climbs
    // two.
    fs::create_directories(saveFolder / "Mods");
    struct Case {
        const char* name;
        std::exception_ptr failure;
        std::string line;
    };
    // The exception's own text is absent from the expected lines: the message is built from the
    // path and the code alone.
    auto failure = [](const fs::path& path, int code) {
        return std::make_exception_ptr(
            fs::filesystem_error("cannot create directories", path, std::error_code(code, std::generic_category())));
    };
    const std::vector<Case> cases = {
        {"a file in a folder", failure(saveFolder / "Mods" / ".addonshelf-x.temp", EACCES),
         "Cannot write into the folder " + (saveFolder / "Mods").string() + ": Permission denied"},
        {"a folder not yet made", failure(saveFolder / "Worlds" / "Deep", EROFS),
         "Cannot write into the folder " + saveFolder.string() + ": Read-only file system"},
        {"the folder itself", failure(saveFolder, EPERM),
         "Cannot write into the folder " + saveFolder.string() + ": Operation not permitted"},
        {"no path", std::make_exception_ptr(std::system_error(EACCES, std::generic_category(), "open")),
         "Cannot write into the folder " + saveFolder.string() + ": Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one log, so without this the second would already see two lines.
        log->Clear();
        EXPECT_EQ(StatusName(app::ClassifyLoadFailure(c.failure)), StatusName(LoadStatus::NoAccess));
        const auto lines = log->Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_EQ(lines[0].message, c.line);
    }
}

}  // namespace
