// Downloads from a real web server: nginx on 127.0.0.1 with its own Range,
// If-Range and ETag answers. The server goes away in the middle of a
// download, the file changes on it, and a child process that downloads is
// killed again and again; every time the next load resumes or starts again
// as it must, and nothing that does not check out is kept.
#include "app/delivery/DeliveryTestSupport.h"
#include "app/delivery/FileLoader.h"
#include "app/delivery/FileLoaderRestartOnError.h"
#include "app/delivery/RemoteFile.h"
#include "engine/core/Enum.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Sha256.h"
#include "support/NginxServer.h"
#include "support/TestCertificate.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using app::FileLoader;
using app::LoadStatus;
using app::RemoteFile;
using enginetest::NginxServer;
using enginetest::PatternBytes;
using enginetest::ReadFile;
using enginetest::WriteFile;

using apptest::kIsThreadSanitized;

constexpr const char* kServedKey = "mods/castle.shelfmod";

using apptest::StatusName;

// The first megabyte of every answer comes at once, the rest slowly, so
// that a test can stop a download in the middle.
NginxServer::Options SlowAfterAMegabyte()
{
    NginxServer::Options options;
    options.extraServerConfig = "        limit_rate_after 1m;\n        limit_rate 2m;\n";
    return options;
}

class RemoteFileNginxTest : public apptest::DeliveryFixture {
protected:
    RemoteFileNginxTest()
    {
        engine::Settings::OverrideBool("allowPlainHttp", true);
        WriteFile(site / "files" / "castle.shelfmod", content);
    }
    ~RemoteFileNginxTest() override { engine::Settings::Reset(); }

    RemoteFile Record(const std::string& bytes) const
    {
        return RemoteFile{"files/castle.shelfmod", static_cast<std::int64_t>(bytes.size()),
                          engine::Sha256::OfBytes(bytes), catalogueUrl};
    }
    LoadStatus Load(const RemoteFile& remote)
    {
        FileLoader loader(kServedKey, remote);
        auto task = loader.Load();
        EXPECT_TRUE(RunUntilDone(task));
        return task.IsDone() ? task.Result() : LoadStatus::InProgress;
    }
    // The size of the partial download in the save folder (0 when none).
    std::uintmax_t PartialSize() const
    {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(saveFolder / "mods", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(".addonshelf-partial-", 0) == 0 && entry.path().extension() == ".temp") {
                return fs::file_size(entry.path(), ec);
            }
        }
        return 0;
    }
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> found;
        for (const auto& entry : enginetest::ListTree(saveFolder)) {
            if (!fs::is_directory(saveFolder / entry) && entry != kServedKey) {
                found.push_back(entry);
            }
        }
        return found;
    }

    enginetest::TemporaryFolder web{"addonshelf-web"};
    fs::path site = web.Path();
    // Where the records' catalogue is, once the server runs.
    std::string catalogueUrl;
    const std::string content = PatternBytes(3 * 1024 * 1024 + 11);
};

TEST_F(RemoteFileNginxTest, ADownloadCutWhenTheServerWentAwayResumesWithTheRestOnly)
{
    ADDONSHELF_REQUIRE_NGINX();
    NginxServer server(site, SlowAfterAMegabyte());
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    catalogueUrl = server.Url("/catalogue.json");

    FileLoader loader(kServedKey, Record(content));
    auto task = loader.Load();
    for (int i = 0; i < 30000 && PartialSize() < 1024 * 1024 && !task.IsDone(); ++i) {
        Rt().Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(task.IsDone());
    server.Stop();
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_EQ(StatusName(task.Result()), StatusName(LoadStatus::ConnectionError));
    const std::uintmax_t kept = PartialSize();
    ASSERT_GE(kept, 1024u * 1024u);
    EXPECT_FALSE(fs::exists(saveFolder / kServedKey));

    ASSERT_TRUE(server.Start()) << server.Error();
    server.ClearRequests();
    EXPECT_EQ(StatusName(Load(Record(content))), StatusName(LoadStatus::Success));
    EXPECT_TRUE(ReadFile(saveFolder / kServedKey) == content);
    EXPECT_TRUE(Leftovers().empty());
    const auto requests = server.Requests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].range, fmt::format("bytes={}-", kept));
    EXPECT_FALSE(requests[0].ifRange.empty());
    EXPECT_EQ(requests[0].status, 206);
    EXPECT_EQ(requests[0].bodyBytes, content.size() - kept);
}

TEST_F(RemoteFileNginxTest, AFileChangedOnTheServerComesWholeThroughIfRange)
{
    ADDONSHELF_REQUIRE_NGINX();
    NginxServer server(site, SlowAfterAMegabyte());
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    catalogueUrl = server.Url("/catalogue.json");
    const std::string changed = PatternBytes(content.size() + 512).substr(512);

    FileLoader loader(kServedKey, Record(changed));
    auto task = loader.Load();
    for (int i = 0; i < 30000 && PartialSize() < 1024 * 1024 && !task.IsDone(); ++i) {
        Rt().Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server.Stop();
    ASSERT_TRUE(RunUntilDone(task));
    ASSERT_GT(PartialSize(), 0u);
    // A new file, a new validator (nginx's ETag follows the time and size).
    WriteFile(site / "files" / "castle.shelfmod", changed);
    fs::last_write_time(site / "files" / "castle.shelfmod", fs::file_time_type::clock::now() + std::chrono::seconds(5));
    ASSERT_TRUE(server.Start()) << server.Error();
    server.ClearRequests();
    EXPECT_EQ(StatusName(Load(Record(changed))), StatusName(LoadStatus::Success));
    EXPECT_TRUE(ReadFile(saveFolder / kServedKey) == changed);
    const auto requests = server.Requests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].range.empty());
    EXPECT_FALSE(requests[0].ifRange.empty());
    EXPECT_EQ(requests[0].status, 200);
    EXPECT_TRUE(Leftovers().empty());
}

// A child process downloads and is killed at a random moment, five times;
// the file is never in place before it is whole, and the next load in this
// process resumes and keeps a file that checks out.
TEST_F(RemoteFileNginxTest, KilledAgainAndAgainMidDownloadItResumesAndNeverKeepsABrokenFile)
{
    ADDONSHELF_REQUIRE_NGINX();
    if (kIsThreadSanitized) {
        GTEST_SKIP() << "forks a child that starts threads";
    }
    NginxServer::Options options;
    options.extraServerConfig = "        limit_rate 4m;\n";
    const std::string big = PatternBytes(16 * 1024 * 1024 + 5);
    WriteFile(site / "files" / "castle.shelfmod", big);
    NginxServer server(site, options);
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    catalogueUrl = server.Url("/catalogue.json");
    std::mt19937 random(20261225);
    std::uintmax_t last = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        if (child == 0) {
            FileLoader loader(kServedKey, Record(big));
            auto task = loader.Load();
            for (;;) {
                Rt().Frame();
                ::usleep(1000);
            }
        }
        // Until the child has added to what the last one left, then a
        // little more.
        for (int i = 0; i < 20000 && PartialSize() <= last; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 150)(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ASSERT_FALSE(fs::exists(saveFolder / kServedKey)) << "only a whole file that checked out is ever renamed";
        EXPECT_GE(PartialSize(), last);
        last = PartialSize();
    }
    ASSERT_GT(last, 0u);
    server.ClearRequests();
    EXPECT_EQ(StatusName(Load(Record(big))), StatusName(LoadStatus::Success));
    EXPECT_TRUE(ReadFile(saveFolder / kServedKey) == big);
    EXPECT_TRUE(Leftovers().empty());
    // nginx may log the killed child's request only now; this load's is
    // the last one.
    const auto requests = server.Requests(1);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().range, fmt::format("bytes={}-", last));
    EXPECT_EQ(requests.back().status, 206);
}

// nginx answers the file with a status and a Retry-After while a flag file
// is there; the restart decorator waits as long as it asked, on the
// simulated clock, and the next attempt brings the file.
struct RetryAfterCase {
    const char* name;
    int status;
    // Seconds from now; the date form names the time that far ahead.
    int seconds;
    bool isDate;
};

class RemoteFileRetryAfter : public RemoteFileNginxTest, public testing::WithParamInterface<RetryAfterCase> {};

TEST_P(RemoteFileRetryAfter, TheRestartWaitsAsTheServerAskedThenTheFileComes)
{
    ADDONSHELF_REQUIRE_NGINX();
    const RetryAfterCase& row = GetParam();
    std::string value = std::to_string(row.seconds);
    const std::time_t when = std::time(nullptr) + row.seconds;
    if (row.isDate) {
        std::tm parts{};
        ::gmtime_r(&when, &parts);
        char text[64];
        std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
        value = text;
    }
    NginxServer::Options options;
    options.extraServerConfig = fmt::format(
        "        location /files/ {{\n"
        "            if (-f $document_root/busy) {{\n"
        "                add_header Retry-After \"{}\" always;\n"
        "                return {};\n"
        "            }}\n"
        "        }}\n",
        value, row.status);
    WriteFile(site / "busy", "");
    NginxServer server(site, options);
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    catalogueUrl = server.Url("/catalogue.json");

    auto inner = std::make_shared<FileLoader>(kServedKey, Record(content));
    app::FileLoaderRestartOnError loader(inner, 32, app::FileLoaderRestartOnError::NoJitter());
    auto task = loader.Load();
    // The waits, from the frames in which the decorator began and ended
    // each one: the first (1 s) comes before any request.
    std::vector<double> waits;
    std::optional<double> since;
    // The wall-clock time when the server's answer had come: a date asks
    // for a wait up to that moment, however long the server took to start.
    double answeredAt = 0.0;
    for (int i = 0; i < 60000 && !task.IsDone(); ++i) {
        const bool isWaiting = loader.IsWaitingForCooldown();
        const double now = Rt().GetTime().RealtimeSinceStartup();
        if (isWaiting && !since) {
            since = now;
            // The second wait follows the server's answer: the next
            // attempt finds the file.
            if (waits.size() == 1) {
                fs::remove(site / "busy");
                answeredAt = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            }
        } else if (!isWaiting && since) {
            waits.push_back(now - *since);
            since.reset();
        }
        Rt().Frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(StatusName(task.Result()), StatusName(LoadStatus::Success));
    EXPECT_TRUE(ReadFile(saveFolder / kServedKey) == content);
    ASSERT_EQ(waits.size(), 2u);
    // A frame either side; a date is read to the second and counts from the
    // moment the answer came, which a slow machine may reach long after the
    // date was written.
    const double least = row.isDate ? std::max(0.0, static_cast<double>(when) - answeredAt - 1.0) : row.seconds - 0.1;
    EXPECT_GE(waits[1], least);
    EXPECT_LE(waits[1], row.seconds + 0.1);
    const auto requests = server.Requests(2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].status, row.status);
    EXPECT_EQ(requests[1].status, 200);
}

INSTANTIATE_TEST_SUITE_P(Answers, RemoteFileRetryAfter,
                         testing::Values(RetryAfterCase{"ServiceUnavailableInSeconds", 503, 3, false},
                                         RetryAfterCase{"TooManyRequestsInSeconds", 429, 3, false},
                                         RetryAfterCase{"ServiceUnavailableAsADate", 503, 8, true}),
                         [](const testing::TestParamInfo<RetryAfterCase>& row) { return std::string(row.param.name); });

// nginx speaks https with a certificate the test made: a download checks
// out when the settings name that certificate as the one to trust, and is
// refused (nothing kept) with the system's authorities or another one's.
TEST_F(RemoteFileNginxTest, HttpsVerifiesTheServerAgainstTheTrustedCertificatesOnly)
{
    ADDONSHELF_REQUIRE_NGINX();
    const enginetest::TestCertificate own = enginetest::TestCertificate::Make(web.Path());
    ASSERT_EQ(own.error, "");
    enginetest::TemporaryFolder elsewhere{"addonshelf-other-ca"};
    const enginetest::TestCertificate other = enginetest::TestCertificate::Make(elsewhere.Path());
    ASSERT_EQ(other.error, "");
    NginxServer::Options options;
    options.tlsCertificate = own.certificate;
    options.tlsKey = own.key;
    NginxServer server(site, options);
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    catalogueUrl = server.Url("/catalogue.json");
    ASSERT_EQ(catalogueUrl.rfind("https://", 0), 0u);
    // https needs no leave for plain http.
    engine::Settings::OverrideBool("allowPlainHttp", false);

    // A refused server is logged once, with the address and the reason.
    struct Row {
        const char* name;
        std::optional<fs::path> trusted;
        LoadStatus status;
        const char* reason;
    };
    const std::string refused =
        "TLS with " + server.Url("/files/castle.shelfmod") + " failed: SSL CA certificate error: ";
    bool isMissingNamed = false;
    for (const Row& row :
         {Row{"the system's", std::nullopt, LoadStatus::InternalError, "SSL certificate problem: "},
          Row{"another one", other.certificate, LoadStatus::InternalError, "SSL certificate problem: "},
          Row{"a missing file", web.Path() / "missing.crt", LoadStatus::InternalError,
              "cannot read the trusted certificates file "},
          Row{"its own", own.certificate, LoadStatus::Success, nullptr}}) {
        SCOPED_TRACE(row.name);
        log->Clear();
        if (row.trusted) {
            engine::Settings::OverrideString("trustedCertificatesFile", row.trusted->string());
        }
        EXPECT_EQ(StatusName(Load(Record(content))), StatusName(row.status));
        EXPECT_TRUE(Leftovers().empty());
        std::vector<std::string> lines;
        for (const auto& line : log->Lines()) {
            if (line.message.find("TLS") != std::string::npos) {
                lines.push_back(line.message);
            }
        }
        isMissingNamed =
            isMissingNamed || log->Contains("the setting trustedCertificatesFile names " +
                                            (web.Path() / "missing.crt").string() + ", which is not a file");
        if (row.reason == nullptr) {
            EXPECT_TRUE(lines.empty()) << testing::PrintToString(lines);
        } else {
            ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
            EXPECT_EQ(lines[0].rfind(refused + row.reason, 0), 0u) << lines[0];
        }
    }
    EXPECT_TRUE(ReadFile(saveFolder / kServedKey) == content);
    EXPECT_TRUE(isMissingNamed);
}

}  // namespace
