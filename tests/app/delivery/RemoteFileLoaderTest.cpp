// Mod files from the web: downloads through the file loader from the local
// fault server, checked against the record's size and SHA-256 before they
// are kept, and resumed after a lost connection.
#include "app/delivery/DeliveryTestSupport.h"
#include "app/delivery/FileLoader.h"
#include "app/delivery/FolderToSave.h"
#include "app/delivery/RemoteFile.h"
#include "app/delivery/WebRequestRawLoader.h"
#include "engine/core/CancellationToken.h"
#include "engine/core/Enum.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Sha256.h"
#include "engine/platform/TargetFile.h"
#include "engine/platform/TransferWorker.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app::FileLoader;
using app::LoadStatus;
using app::RemoteFile;
using engine::LogLevel;
using enginetest::ListTree;
using enginetest::LocalHttpServer;
using enginetest::PatternBytes;
using enginetest::ReadFile;
using enginetest::WriteFile;
using B = LocalHttpServer::Behaviour;

// Where the mod is stored, relative to the save folder; Target() is built from it and Leftovers()
// leaves it out.
constexpr const char* kRemoteKey = "mods/castle.shelfmod";

using apptest::StatusName;

// Each test tells the local server how to answer, runs a FileLoader on a record and then compares
// the status, the stored file, the leftovers, the requests and the log.
class RemoteFileLoaderTest : public apptest::DeliveryFixture {
protected:
    // The local server speaks plain http, which the loader refuses without this setting; the
    // PlainHttpNotAllowed row shows the refusal.
    RemoteFileLoaderTest() { engine::Settings::OverrideBool("allowPlainHttp", true); }
    ~RemoteFileLoaderTest() override
    {
        // The overrides and the free-space limit are static and outlive the fixture, so they would
        // otherwise carry over into the next test.
        engine::Settings::Reset();
        engine::TargetFile::SetFreeSpaceLimit(std::nullopt);
    }

    // A record's file: relative to the catalogue it came from, with the
    // size and hash of `content` unless a test names others.
    RemoteFile Record(const std::string& bytes, std::string fileUrl = "files/castle.shelfmod") const
    {
        // The default address resolves against the catalogue's folder: files/castle.shelfmod
        // beside /catalogue/catalogue.json becomes /catalogue/files/castle.shelfmod, the path the
        // tests register on the server.
        return RemoteFile{std::move(fileUrl), static_cast<std::int64_t>(bytes.size()), engine::Sha256::OfBytes(bytes),
                          server.Url("/catalogue/catalogue.json")};
    }

    // Runs one whole load, frame by frame, until its task is done. A load that does not finish
    // fails the expectation and comes back as InProgress, so the result of an unfinished task is
    // not read.
    LoadStatus Load(const RemoteFile& remote, engine::CancellationToken token = {})
    {
        FileLoader loader(kRemoteKey, remote);
        auto task = loader.Load(token);
        EXPECT_TRUE(RunUntilDone(task));
        return task.IsDone() ? task.Result() : LoadStatus::InProgress;
    }

    fs::path Target() const { return saveFolder / kRemoteKey; }
    // Every file in the save folder besides the stored mod.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> found;
        for (const auto& entry : ListTree(saveFolder)) {
            // Folders do not count, since the one made for the key may stay behind after a failed
            // load.
            if (!fs::is_directory(saveFolder / entry) && entry != kRemoteKey) {
                found.push_back(entry);
            }
        }
        return found;
    }
    // Matches a part of the message but the exact level, so a test can name just the words it
    // cares about.
    bool LogHas(LogLevel level, const std::string& text) const
    {
        for (const auto& line : log->Lines()) {
            if (line.level == level && line.message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    LocalHttpServer server;
    // 3145745 bytes: big enough to be cut or stalled midway, and an odd number, so the last block
    // is not a full one.
    const std::string content = PatternBytes(3 * 1024 * 1024 + 17);
};

TEST_F(RemoteFileLoaderTest, ADownloadIsStoredByteForByteUnderItsKeyAndLogged)
{
    ASSERT_TRUE(server.IsRunning());
    server.Add("/catalogue/files/castle.shelfmod", {200, content});
    // Statuses are compared by name so that a failure prints words instead of numbers.
    EXPECT_EQ(StatusName(Load(Record(content))), StatusName(LoadStatus::Success));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 3 MiB strings on a mismatch.
    EXPECT_TRUE(ReadFile(Target()) == content);
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_TRUE(LogHas(LogLevel::Information, fmt::format("Downloaded {}: {} bytes, SHA-256 {}",
                                                          server.Url("/catalogue/files/castle.shelfmod"),
                                                          content.size(), engine::Sha256::OfBytes(content))));
}

// One way in which the answer and the record disagree. A field left at -1 or empty keeps the
// default, so a row spells out just its own fault.
struct DamagedCase {
    const char* name;
    std::string body;
    long long contentLength;  // -1: the body's own
    std::int64_t recordSize;  // -1: the body's
    std::string recordSha;    // empty: the content's
};

class RemoteFileDamaged : public RemoteFileLoaderTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(RemoteFileDamaged, EndsAsADamagedFileAndKeepsNothing)
{
    const DamagedCase& row = GetParam();
    // A length of 0 or more makes the server announce that number in place of the body's real
    // size. At -1 the server answers normally and the number passed on is clamped to 0, because
    // the field is unsigned.
    server.Add("/catalogue/files/castle.shelfmod",
               {200, row.body, row.contentLength >= 0 ? B::LieAboutLength : B::Respond, 0,
                static_cast<std::size_t>(std::max(row.contentLength, 0LL))});
    // The record is built from the fixture's content, not from the row's body, so a changed body
    // has to fail against that size and hash.
    RemoteFile remote = Record(content);
    if (row.recordSize >= 0) {
        remote.FileSize = row.recordSize;
    }
    if (!row.recordSha.empty()) {
        remote.FileSha256 = row.recordSha;
    }
    // An older copy lies under the key beforehand; after a damaged download it must be gone as
    // well, not offered as if it were the new file.
    WriteFile(Target(), "the copy from before");
    EXPECT_EQ(StatusName(Load(remote)), StatusName(LoadStatus::FileDamaged));
    EXPECT_FALSE(fs::exists(Target()));
    EXPECT_TRUE(Leftovers().empty()) << testing::PrintToString(Leftovers());
    // Built from the record after the row's overrides, so the log has to name the values that were
    // really checked.
    EXPECT_TRUE(
        LogHas(LogLevel::Error, fmt::format("expected {} bytes with SHA-256 {}", remote.FileSize, remote.FileSha256)));
}

// The rows are made outside any fixture object and cannot use its content member. This must stay
// the same pattern and length as that member, or the rows would fail for another reason than the
// one they name.
const std::string kPatternContent = PatternBytes(3 * 1024 * 1024 + 17);

// The rows separate the size check from the hash check. OneByteChanged keeps all 3145745 bytes, so
// the hash alone can tell. RecordSizeWrong sends the right bytes but records 3145750, so the size
// alone can tell. The two lying lengths announce 3145645 and 3145845 bytes, and both must end as a
// damaged file, not as a connection error.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteFileDamaged,
    testing::Values(
        DamagedCase{"WrongHash", kPatternContent, -1, -1, std::string(64, 'a')},
        DamagedCase{"OneByteChanged", kPatternContent.substr(0, 1000) + "x" + kPatternContent.substr(1001), -1, -1, ""},
        DamagedCase{"ShorterThanTheRecord", kPatternContent.substr(0, kPatternContent.size() - 1), -1, -1, ""},
        DamagedCase{"LongerThanTheRecord", kPatternContent + "tail", -1, -1, ""},
        DamagedCase{"RecordSizeWrong", kPatternContent, -1, static_cast<std::int64_t>(kPatternContent.size()) + 5, ""},
        DamagedCase{"LengthLiesLow", kPatternContent, static_cast<long long>(kPatternContent.size()) - 100, -1, ""},
        DamagedCase{"LengthLiesHigh", kPatternContent, static_cast<long long>(kPatternContent.size()) + 100, -1, ""}),
    [](const testing::TestParamInfo<DamagedCase>& row) { return std::string(row.param.name); });

TEST_F(RemoteFileLoaderTest, TooLittleFreeSpaceForTheRecordsSizeIsADiskFullBeforeAnyRequest)
{
    server.Add("/catalogue/files/castle.shelfmod", {200, content});
    // One byte too few: 3145744 free for a file of 3145745.
    engine::TargetFile::SetFreeSpaceLimit(content.size() - 1);
    EXPECT_EQ(StatusName(Load(Record(content))), StatusName(LoadStatus::DiskIsFull));
    // The record already names the size, so the load must give up without asking the server.
    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_FALSE(fs::exists(Target()));
    EXPECT_TRUE(Leftovers().empty());
}

// A record that names no size: the answer's Content-Length is checked
// against the free space before the first byte is written.
TEST_F(RemoteFileLoaderTest, WithoutARecordedSizeTheContentLengthMustFitBeforeAByteIsWritten)
{
    server.Add("/catalogue/files/castle.shelfmod", {200, content});
    RemoteFile remote = Record(content);
    // Zero means that the record names no size; its hash is still there.
    remote.FileSize = 0;
    engine::TargetFile::SetFreeSpaceLimit(content.size() - 1);
    EXPECT_EQ(StatusName(Load(remote)), StatusName(LoadStatus::DiskIsFull));
    // Here one request is needed, because the size is first known from the answer's header.
    EXPECT_EQ(server.RequestCount(), 1);
    EXPECT_FALSE(fs::exists(Target()));
    EXPECT_TRUE(Leftovers().empty()) << testing::PrintToString(Leftovers());
    EXPECT_TRUE(
        LogHas(LogLevel::Error, fmt::format("needs {} bytes, {} bytes are free", content.size(), content.size() - 1)));
}

TEST_F(RemoteFileLoaderTest, ACutDownloadResumesWithTheRestOnlyAndIsWholeAfterwards)
{
    // Integer division: 3145745 / 2 is 1572872 bytes kept, which leaves 1572873 to fetch.
    const std::size_t cut = content.size() / 2;
    server.Add("/catalogue/files/castle.shelfmod",
               {200, content, B::CutInBody, 0, 0, {}, static_cast<long long>(cut), true, "\"v1\""});
    EXPECT_EQ(StatusName(Load(Record(content))), StatusName(LoadStatus::ConnectionError));
    EXPECT_FALSE(fs::exists(Target()));
    // What came stays for the next load, with its record.
    ASSERT_EQ(Leftovers().size(), 2u);

    server.Add("/catalogue/files/castle.shelfmod", {200, content, B::Respond, 0, 0, {}, -1, true, "\"v1\""});
    EXPECT_EQ(StatusName(Load(Record(content))), StatusName(LoadStatus::Success));
    EXPECT_TRUE(ReadFile(Target()) == content);
    EXPECT_TRUE(Leftovers().empty());
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].range, "");
    // Range offsets count from 0, so the number of bytes already held is also the first one to ask
    // for: bytes=1572872-.
    EXPECT_EQ(requests[1].range, fmt::format("bytes={}-", cut));
    // The tag saved from the first answer goes back as If-Range, which lets the server send the
    // rest only if its file is still the same one.
    EXPECT_EQ(requests[1].ifRange, "\"v1\"");
    EXPECT_TRUE(LogHas(LogLevel::Information, fmt::format("(resumed after {} bytes)", cut)));
}

TEST_F(RemoteFileLoaderTest, AFileChangedOnTheServerBetweenTwoLoadsComesWholeAndNew)
{
    // As long as content but taken from 4096 bytes further into the pattern, so a mix of old start
    // and new rest would have the right size and be caught by the hash alone.
    const std::string changed = PatternBytes(content.size() + 4096).substr(4096);
    server.Add("/catalogue/files/castle.shelfmod",
               {200, content, B::CutInBody, 0, 0, {}, static_cast<long long>(content.size() / 3), true, "\"v1\""});
    // The record already describes the new file while the server still sends the old one; the cut
    // comes before any check of the whole.
    EXPECT_EQ(StatusName(Load(Record(changed))), StatusName(LoadStatus::ConnectionError));
    server.Add("/catalogue/files/castle.shelfmod", {200, changed, B::Respond, 0, 0, {}, -1, true, "\"v2\""});
    EXPECT_EQ(StatusName(Load(Record(changed))), StatusName(LoadStatus::Success));
    EXPECT_TRUE(ReadFile(Target()) == changed);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The saved tag "v1" no longer matches "v2", so the server ignores the range and sends the
    // whole file in that same answer. That is why two requests are enough, and the old third must
    // be dropped, not added to.
    EXPECT_EQ(requests[1].ifRange, "\"v1\"");
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(RemoteFileLoaderTest, ARangeThePartialFileCannotContinueStartsAgainFromNothing)
{
    // The server's file shrank below what the partial file holds: 416, and
    // a second request for the whole file. (A record without size and hash,
    // so that only the server knows the size.)
    const std::string shorter = content.substr(0, content.size() / 4);
    // Size 0 and an empty hash switch both checks off, so the load accepts the shorter file as a
    // success.
    const RemoteFile unchecked{"files/castle.shelfmod", 0, "", server.Url("/catalogue/catalogue.json")};
    server.Add("/catalogue/files/castle.shelfmod",
               {200, content, B::CutInBody, 0, 0, {}, static_cast<long long>(content.size() / 2), true, "\"v1\""});
    EXPECT_EQ(StatusName(Load(unchecked)), StatusName(LoadStatus::ConnectionError));
    // The tag stays "v1" on purpose: with a new tag the server would send the whole file at once.
    // As it matches, the range is applied, and byte 1572872 lies past the end of a file of 786436
    // bytes.
    server.Add("/catalogue/files/castle.shelfmod", {200, shorter, B::Respond, 0, 0, {}, -1, true, "\"v1\""});
    EXPECT_EQ(StatusName(Load(unchecked)), StatusName(LoadStatus::Success));
    EXPECT_TRUE(ReadFile(Target()) == shorter);
    const auto requests = server.Requests();
    // The cut download, the refused range and the fresh start without a range.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[1].range.empty());
    EXPECT_EQ(requests[2].range, "");
}

TEST_F(RemoteFileLoaderTest, ACancelledDownloadLeavesNothingNotEvenForAResume)
{
    server.Add("/catalogue/files/castle.shelfmod",
               {200, content, B::StallInBody, 0, 0, {}, static_cast<long long>(content.size() / 2), true, "\"v1\""});
    engine::CancellationTokenSource source;
    // The loader is run by hand here, not through Load(), because the test has to step in while
    // the transfer is under way.
    FileLoader loader(kRemoteKey, Record(content));
    auto task = loader.Load(source.Token());
    // Frames keep the load moving while the test waits for the partial file and its record. The
    // bound of 30000 turns, at least 30 seconds, keeps a stuck transfer from hanging the run.
    for (int i = 0; i < 30000 && Leftovers().size() < 2; ++i) {
        Rt().Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(Leftovers().size(), 2u) << "the download writes its partial file and record";
    // Cancelling after both files exist is what gives the test its meaning: a lost connection at
    // this point would keep them for a resume.
    source.Cancel();
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_EQ(StatusName(task.Result()), StatusName(LoadStatus::Cancel));
    // Once the transfer's worker has ended too (it may be writing the
    // record at the moment of the cancellation).
    for (int i = 0; i < 30000 && engine::TransferWorker::Shared().RunningCount() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(Leftovers().empty()) << testing::PrintToString(Leftovers());
    EXPECT_FALSE(fs::exists(Target()));
}

TEST_F(RemoteFileLoaderTest, AServerWithoutAValidatorGetsNoResumeAndLeavesNothing)
{
    // No tag is given, so a later load could not prove that the server's file is unchanged. The
    // part is therefore dropped, where the tagged answer in the resume test leaves two files.
    server.Add("/catalogue/files/castle.shelfmod", {200, content, B::CutInBody});
    EXPECT_EQ(StatusName(Load(Record(content))), StatusName(LoadStatus::ConnectionError));
    EXPECT_TRUE(Leftovers().empty()) << testing::PrintToString(Leftovers());
}

TEST_F(RemoteFileLoaderTest, ATrickleBelowTheLowestSpeedEndsAsATimeout)
{
    // Shortens the time a slow transfer is allowed to one second, so that the test ends soon.
    engine::Settings::OverrideNumber("downloadStallSeconds", 1.0);
    // 64 bytes every 100 ms: 640 bytes a second, under the 1 KiB a second
    // that a transfer must keep up; no gap is ever long.
    server.Add("/catalogue/files/castle.shelfmod", {200, content, B::Trickle, 100});
    // The caller sees a timeout as a plain connection error; the log line alone tells the two
    // apart.
    EXPECT_EQ(StatusName(Load(Record(content))), StatusName(LoadStatus::ConnectionError));
    EXPECT_TRUE(LogHas(LogLevel::Information, "Request timeout"));
}

// One address as a record may carry it, and how its load must end. The last field defaults to
// true, so just the package rows set it.
struct AddressCase {
    const char* name;
    std::string fileUrl;  // "@" stands for the server's address
    bool allowPlainHttp;
    LoadStatus status;
    // False: a record of the package, which came from no catalogue.
    bool isFromCatalogue = true;
};

class RemoteFileAddress : public RemoteFileLoaderTest, public testing::WithParamInterface<AddressCase> {};

TEST_P(RemoteFileAddress, ResolvesAgainstTheCatalogueAndRefusesWhatIsNotAllowed)
{
    server.Add("/catalogue/files/castle.shelfmod", {200, content});
    // Where three kinds of address lead: ../elsewhere/ climbs out of /catalogue/, /elsewhere/
    // starts at the server's root, and the absolute form names the server itself.
    server.Add("/elsewhere/castle.shelfmod", {200, content});
    // Replaces the value set by the fixture's constructor, so this must come before the load.
    engine::Settings::OverrideBool("allowPlainHttp", GetParam().allowPlainHttp);
    std::string url = GetParam().fileUrl;
    // The rows exist before the server does and cannot know its address, so it is filled in here.
    if (const auto at = url.find('@'); at != std::string::npos) {
        url.replace(at, 1, server.Url(""));
    }
    RemoteFile remote = Record(content, url);
    if (!GetParam().isFromCatalogue) {
        // Without a catalogue address there is nothing to resolve a relative path against, while
        // an absolute one still works.
        remote.CatalogueUrl.clear();
    }
    EXPECT_EQ(StatusName(Load(remote)), StatusName(GetParam().status));
    EXPECT_TRUE(Leftovers().empty());
    if (GetParam().status != LoadStatus::Success) {
        // A refused address must not reach the server at all, and the log must name the file
        // concerned.
        EXPECT_EQ(server.RequestCount(), 0);
        EXPECT_TRUE(LogHas(LogLevel::Exception, "castle.shelfmod"));
    }
}

// The catalogue lies at /catalogue/catalogue.json, so each relative row is read from /catalogue/.
// The refused rows fail for three reasons: no base to resolve against, plain http while it is
// switched off, and a scheme other than http.
INSTANTIATE_TEST_SUITE_P(
    Addresses, RemoteFileAddress,
    testing::Values(
        AddressCase{"Relative", "files/castle.shelfmod", true, LoadStatus::Success},
        AddressCase{"RelativeUp", "../elsewhere/castle.shelfmod", true, LoadStatus::Success},
        AddressCase{"RootRelative", "/elsewhere/castle.shelfmod", true, LoadStatus::Success},
        AddressCase{"Absolute", "@/elsewhere/castle.shelfmod", true, LoadStatus::Success},
        AddressCase{"AbsoluteOfAPackageRecord", "@/elsewhere/castle.shelfmod", true, LoadStatus::Success, false},
        AddressCase{"RelativeOfAPackageRecord", "files/castle.shelfmod", true, LoadStatus::InternalError, false},
        AddressCase{"PlainHttpNotAllowed", "files/castle.shelfmod", false, LoadStatus::InternalError},
        AddressCase{"LocalFile", "file:///etc/castle.shelfmod", true, LoadStatus::InternalError},
        AddressCase{"OtherScheme", "ftp://127.0.0.1/castle.shelfmod", true, LoadStatus::InternalError}),
    [](const testing::TestParamInfo<AddressCase>& row) { return std::string(row.param.name); });

TEST_F(RemoteFileLoaderTest, TheStartUpSweepKeepsFreshResumableDownloadsOnly)
{
    // Four downloads in different states: a fresh pair, an old pair, a part without its record and
    // a record without its part. Just the first can still be resumed.
    const std::string fresh = app::FolderToSave::PartialFileStem(std::string(24, 'a'));
    const std::string old = app::FolderToSave::PartialFileStem(std::string(24, 'b'));
    const std::string orphan = app::FolderToSave::PartialFileStem(std::string(24, 'c'));
    const std::string orphanRecord = app::FolderToSave::PartialFileStem(std::string(24, 'd'));
    WriteFile(saveFolder / "mods" / (fresh + ".temp"), "part");
    WriteFile(saveFolder / "mods" / (fresh + ".resume"), "{}");
    WriteFile(saveFolder / "mods" / (old + ".temp"), "part");
    WriteFile(saveFolder / "mods" / (old + ".resume"), "{}");
    WriteFile(saveFolder / "mods" / (orphan + ".temp"), "no record");
    WriteFile(saveFolder / "mods" / (orphanRecord + ".resume"), "{}");
    // A mod's own files stay, whatever they are called.
    WriteFile(saveFolder / "mods" / "castle.resume", "a mod");
    WriteFile(saveFolder / "mods" / "castle.shelfmod", "stored");
    // Only the part is set back, by eight days. Its record keeps today's time and must still go
    // with it, so the age of the part decides for the pair.
    fs::last_write_time(saveFolder / "mods" / (old + ".temp"),
                        fs::file_time_type::clock::now() - std::chrono::hours(24 * 8));
    // Four files go: both of the old pair, the lone part and the lone record.
    EXPECT_EQ(app::FolderToSave::RemoveLeftoverTemporaryFiles(), 4);
    EXPECT_EQ(ListTree(saveFolder),
              (std::vector<std::string>{"mods", "mods/" + fresh + ".resume", "mods/" + fresh + ".temp",
                                        "mods/castle.resume", "mods/castle.shelfmod"}));
}

}  // namespace
