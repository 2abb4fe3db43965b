/*
 * Sends requests end to end against local files, a scripted LocalHttpServer and nginx, then checks
 * the response code, the error texts and what is left on disk. Start sets up and sends a request
 * whose body goes to a file, a background worker carries it out, and WaitDone polls until it has
 * ended. Trouble with the source or the server shows in Error, trouble with the target file in
 * FileError. A request refuses a target path that is already taken, so a test that uses the target
 * again after a success removes the file first.
 */
#include "engine/platform/TransferWorker.h"
#include "engine/platform/WebRequest.h"
#include "support/FileHelpers.h"
#include "support/LocalHttpServer.h"
#include "support/NginxServer.h"
#include "support/TemporaryFolder.h"
#include "support/TestCertificate.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using engine::DownloadHandlerFile;
using engine::WebRequest;
using enginetest::LocalHttpServer;
using enginetest::ReadFile;
using enginetest::TemporaryFolder;
using enginetest::WriteFile;

// Waits for the worker the way a frame loop would, polling; bounded so that a
// hung transfer fails the test instead of hanging it.
bool WaitDone(const WebRequest& request)
{
    // Each round sleeps for at least 1 ms, so 30000 rounds give a transfer about 30 seconds or
    // more before the test gives up.
    for (int i = 0; i < 30000 && !request.IsDone(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more, so that a transfer which ended during the last sleep still counts as done.
    return request.IsDone();
}

// Handler and settings go in before SendWebRequest, which needs the handler and throws without
// one. The caller has to keep the returned pointer for as long as the transfer matters, because
// releasing a running request aborts it. Settings come by value, so a test may change its own copy
// between two calls without touching a request already sent.
std::unique_ptr<WebRequest> Start(const std::string& url, const fs::path& target,
                                  engine::TransferSettings settings = {})
{
    auto request = WebRequest::Get(url);
    DownloadHandlerFile handler(target);
    // The abort tests rely on this: they expect the partly written file to be gone once Abort
    // returns.
    handler.SetRemoveFileOnAbort(true);
    request->SetDownloadHandler(handler);
    request->SetSettings(settings);
    request->SendWebRequest();
    return request;
}

// The folder is declared before the target because the target path is built from it, and members
// are initialised in the order of their declaration.
class WebRequestTest : public testing::Test {
protected:
    TemporaryFolder folder{"addonshelf-request"};
    fs::path target = folder / "out" / "file.temp";
    // Makes only the "out" folder. The target itself stays absent, since a file already there
    // would make the request fail.
    WebRequestTest() { fs::create_directories(target.parent_path()); }
};

TEST_F(WebRequestTest, CopiesALocalPathAndAFileUrlByteForByte)
{
    // 5 MiB and 17 bytes is an odd length, so a copy in blocks of any even size ends with a partly
    // filled block.
    const std::string content = enginetest::PatternBytes(5 * 1024 * 1024 + 17);
    WriteFile(folder / "src" / "a mod.bin", content);
    // The plain path holds the space as it is, while the two file URLs write it as %20 and need
    // decoding to reach the same file. An empty host and "localhost" must both mean this machine.
    for (const std::string& url :
         {(folder / "src" / "a mod.bin").string(), "file://" + (folder / "src" / "a%20mod.bin").string(),
          "file://localhost" + (folder / "src" / "a%20mod.bin").string()}) {
        SCOPED_TRACE(url);
        // In the first round there is nothing to remove, which fs::remove accepts without an
        // error.
        fs::remove(target);
        auto request = Start(url, target);
        ASSERT_TRUE(WaitDone(*request));
        // A local copy reports 200 as a successful HTTP fetch does, so callers can judge both in
        // the same way.
        EXPECT_EQ(request->ResponseCode(), 200);
        EXPECT_FALSE(request->Error().has_value());
        EXPECT_FALSE(request->FileError().has_value());
        EXPECT_EQ(request->DownloadProgress(), 1.0f);
        EXPECT_EQ(request->DownloadedBytes(), content.size());
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both strings of 5 MiB on a
        // mismatch.
        EXPECT_TRUE(ReadFile(target) == content);
    }
}

TEST_F(WebRequestTest, CopiesAnEmptyFile)
{
    WriteFile(folder / "empty.bin", "");
    auto request = Start((folder / "empty.bin").string(), target);
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->ResponseCode(), 200);
    // No bytes ever arrive here, so the file has to be created even when there is nothing to write
    // to it.
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
}

// One source that cannot be fetched. The error is matched by its start only, so the text may go on
// with details such as a path.
struct BadSource {
    const char* name;
    std::string url;  // "@" stands for the test folder
    std::int64_t code;
    std::string errorStart;
};

class WebRequestBadSource : public WebRequestTest, public testing::WithParamInterface<BadSource> {};

TEST_P(WebRequestBadSource, EndsWithAnErrorAndWritesNothing)
{
    // The folder and the fifo are made for every case, though only the Directory and Fifo cases
    // point at them.
    fs::create_directories(folder / "dir");
    // Nothing ever writes to it: a plain open would block the worker.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::string url = GetParam().url;
    if (const auto at = url.find('@'); at != std::string::npos) {
        url.replace(at, 1, folder.Path().string());
    }
    auto request = Start(url, target);
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->ResponseCode(), GetParam().code);
    ASSERT_TRUE(request->Error().has_value());
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(request->Error()->rfind(GetParam().errorStart, 0), 0u) << *request->Error();
    EXPECT_FALSE(fs::exists(target));
}

// Only a missing file gives 404; the other sources end with code 0. /dev/zero must be turned down
// before it is read, as reading it would never end. A file URL with a foreign host, with an escape
// that is not hexadecimal (%zz) or with an encoded NUL (%00) is reported as an unsupported scheme.
INSTANTIATE_TEST_SUITE_P(
    Sources, WebRequestBadSource,
    testing::Values(BadSource{"MissingPath", "@/missing.bin", 404, "Source file not found"},
                    BadSource{"MissingFileUrl", "file://@/missing.bin", 404, "Source file not found"},
                    BadSource{"Directory", "@/dir", 0, "Source is not a regular file"},
                    BadSource{"Fifo", "@/fifo", 0, "Source is not a regular file"},
                    BadSource{"Device", "/dev/zero", 0, "Source is not a regular file"},
                    BadSource{"OtherScheme", "ftp://example.org/mod.bin", 0, "Unsupported URL scheme: ftp"},
                    BadSource{"RemoteFileHost", "file://server/share/mod.bin", 0, "Unsupported URL scheme: file"},
                    BadSource{"BadEscape", "file://@/a%zz", 0, "Unsupported URL scheme: file"},
                    BadSource{"EscapedNul", "file://@/a%00b", 0, "Unsupported URL scheme: file"},
                    BadSource{"Empty", "", 0, "Empty URL"}),
    [](const testing::TestParamInfo<BadSource>& source) { return std::string(source.param.name); });

// The target is a link to another file. Opening it for writing in the ordinary way would follow
// the link and change victim.txt, so the request has to fail with file_exists and leave both the
// link and the file behind it as they were.
TEST_F(WebRequestTest, NeverWritesThroughAFileOrLinkAlreadyAtItsPath)
{
    WriteFile(folder / "src.bin", "new content");
    WriteFile(folder / "victim.txt", "keep me");
    fs::create_symlink(folder / "victim.txt", target);

    auto request = Start((folder / "src.bin").string(), target);
    ASSERT_TRUE(WaitDone(*request));
    ASSERT_TRUE(request->FileError().has_value());
    EXPECT_EQ(request->FileError()->code, std::errc::file_exists);
    EXPECT_EQ(ReadFile(folder / "victim.txt"), "keep me");
    EXPECT_TRUE(fs::is_symlink(target));
}

// The source is fine and only the target's folder is absent, so FileError is set while Error stays
// empty. A caller can tell from this which side failed.
TEST_F(WebRequestTest, ReportsAMissingTargetFolderAsAFileError)
{
    WriteFile(folder / "src.bin", "content");
    auto request = Start((folder / "src.bin").string(), folder / "nowhere" / "file.temp");
    ASSERT_TRUE(WaitDone(*request));
    ASSERT_TRUE(request->FileError().has_value());
    EXPECT_EQ(request->FileError()->code, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(request->Error().has_value());
}

TEST_F(WebRequestTest, AbortRemovesTheFileAtOnceAndForGood)
{
    // 32 MiB makes it likely that the copy is still running when Abort is called.
    WriteFile(folder / "src.bin", enginetest::PatternBytes(32 * 1024 * 1024));
    auto request = Start((folder / "src.bin").string(), target);
    request->Abort();
    // Checked before any waiting: the file must be gone when Abort returns. The same check after
    // WaitDone shows that the worker did not create it again while winding down.
    EXPECT_FALSE(fs::exists(target));
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(WebRequestTest, AbortOfAStalledRemoteTransferEndsIt)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    server.Add("/stall", {200, enginetest::PatternBytes(256 * 1024), LocalHttpServer::Behaviour::StallInBody});
    auto request = Start(server.Url("/stall"), target);
    // The half of the body that was sent has been written before the abort.
    for (int i = 0; i < 30000 && request->DownloadedBytes() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Without this the checks below could pass on a transfer that never wrote anything.
    ASSERT_GT(request->DownloadedBytes(), 0u);
    EXPECT_TRUE(fs::exists(target));
    request->Abort();
    EXPECT_FALSE(fs::exists(target));
    // The server sends nothing more, so the request can end here only because of the abort, or by
    // a timeout, which the error text below rules out.
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->Error(), "Request aborted");
    // The route answers with 200, yet an aborted request reports no code.
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(WebRequestTest, ReleasingARunningRequestAbortsIt)
{
    LocalHttpServer server;
    server.Add("/stall", {200, enginetest::PatternBytes(4096), LocalHttpServer::Behaviour::StallInBody});
    auto request = Start(server.Url("/stall"), target);
    // Destroys the request while the server holds back the rest of the body; the target must be
    // gone as soon as this returns.
    request.reset();
    EXPECT_FALSE(fs::exists(target));
    // The worker ends the aborted transfer on its own.
    for (int i = 0; i < 30000 && engine::TransferWorker::Shared().RunningCount() > 0; ++i) {
        // The request no longer exists to be asked, so the shared worker's count of running
        // transfers is polled instead. That count must reach zero, so no transfer from elsewhere
        // in the process may still be running.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(engine::TransferWorker::Shared().RunningCount(), 0u);
    EXPECT_FALSE(fs::exists(target));
}

// A server's behaviour and the outcome expected from it. Unlike in BadSource, the error is
// compared whole, and nullopt means that there must be none.
struct Remote {
    const char* name;
    LocalHttpServer::Route route;
    std::int64_t code;
    std::optional<std::string> error;
};

class WebRequestRemote : public WebRequestTest, public testing::WithParamInterface<Remote> {};

TEST_P(WebRequestRemote, GivesTheCodeAndErrorTextOfItsOutcome)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    server.Add("/file", GetParam().route);
    engine::TransferSettings settings;
    // Keeps the Stalls case to about a second; the other cases end without reaching it.
    settings.stallTimeoutSeconds = 1.0;
    auto request = Start(server.Url("/file"), target, settings);
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->ResponseCode(), GetParam().code);
    EXPECT_EQ(request->Error(), GetParam().error);
    EXPECT_FALSE(request->FileError().has_value());
    // Only a 200 leaves a file. The 404 and 500 routes send a body too, and it must not end up at
    // the target.
    if (GetParam().code == 200) {
        EXPECT_EQ(ReadFile(target), GetParam().route.body);
    } else {
        EXPECT_FALSE(fs::exists(target));
    }
}

using B = LocalHttpServer::Behaviour;
// An HTTP error keeps its status code and gives the status line as its text. When the transfer
// itself breaks, the code is 0 even though the route was set to answer 200, so a body that was cut
// short cannot pass for a success.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, WebRequestRemote,
    testing::Values(Remote{"Ok", {200, enginetest::PatternBytes(300000), B::Respond}, 200, std::nullopt},
                    Remote{"OkEmpty", {200, "", B::Respond}, 200, std::nullopt},
                    Remote{"NotFound", {404, "missing", B::Respond}, 404, "HTTP/1.1 404 Not Found"},
                    Remote{"ServerError", {500, "oops", B::Respond}, 500, "HTTP/1.1 500 Internal Server Error"},
                    Remote{"Stalls", {200, enginetest::PatternBytes(65536), B::StallInBody}, 0, "Request timeout"},
                    Remote{
                        "CutShort", {200, enginetest::PatternBytes(65536), B::CutInBody}, 0, "Failed to receive data"},
                    Remote{"NoReply", {200, "x", B::CloseWithoutReply}, 0, "Received no data in response"}),
    [](const testing::TestParamInfo<Remote>& remote) { return std::string(remote.param.name); });

TEST_F(WebRequestTest, ARefusedConnectionCannotConnect)
{
    auto request = Start(LocalHttpServer::RefusedUrl(), target);
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_EQ(request->Error(), "Cannot connect to destination host");
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(WebRequestTest, AnUnresolvableHostCannotResolve)
{
    // The .invalid top-level domain is reserved and never resolves, so the test needs no outside
    // host.
    auto request = Start("http://no-such-host.invalid/mod.bin", target);
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->Error(), "Cannot resolve destination host");
}

TEST_F(WebRequestTest, FetchesFromARealWebServerThatLogsEachRequest)
{
    ADDONSHELF_REQUIRE_NGINX();
    const std::string content = enginetest::PatternBytes(200000);
    WriteFile(folder / "site" / "mods" / "a.bin", content);
    enginetest::NginxServer server(folder / "site");
    ASSERT_TRUE(server.IsRunning()) << server.Error();

    auto request = Start(server.Url("/mods/a.bin"), target);
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(ReadFile(target), content);
    fs::remove(target);
    auto missing = Start(server.Url("/mods/none.bin"), target);
    ASSERT_TRUE(WaitDone(*missing));
    EXPECT_EQ(missing->ResponseCode(), 404);

    const auto requests = server.Requests(2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].uri, "/mods/a.bin");
    EXPECT_EQ(requests[0].status, 200);
    EXPECT_EQ(requests[0].bodyBytes, content.size());
    // No Range header was sent: the request asks for the whole file.
    EXPECT_TRUE(requests[0].range.empty());
    EXPECT_EQ(requests[1].uri, "/mods/none.bin");
    EXPECT_EQ(requests[1].status, 404);

    // Stopped, the port refuses; started again, the same address serves.
    server.Stop();
    fs::remove(target);
    auto refused = Start(server.Url("/mods/a.bin"), target);
    ASSERT_TRUE(WaitDone(*refused));
    EXPECT_EQ(refused->Error(), "Cannot connect to destination host");
    ASSERT_TRUE(server.Start()) << server.Error();
    // Empties the log, so that the count of one below covers only the request made after the
    // restart.
    server.ClearRequests();
    auto again = Start(server.Url("/mods/a.bin"), target);
    ASSERT_TRUE(WaitDone(*again));
    EXPECT_EQ(again->ResponseCode(), 200);
    EXPECT_EQ(server.Requests(1).size(), 1u);
}

// https to nginx with a certificate of the test's own: it verifies against
// the trusted certificates file only, and a file that cannot be read is named.
TEST_F(WebRequestTest, HttpsTrustsTheNamedCertificatesAndNamesAFileItCannotRead)
{
    ADDONSHELF_REQUIRE_NGINX();
    const auto identity = enginetest::TestCertificate::Make(folder.Path());
    ASSERT_EQ(identity.error, "");
    WriteFile(folder / "site" / "a.bin", "over https");
    enginetest::NginxServer::Options options;
    options.tlsCertificate = identity.certificate;
    options.tlsKey = identity.key;
    enginetest::NginxServer server(folder / "site", options);
    ASSERT_TRUE(server.IsRunning()) << server.Error();

    engine::TransferSettings settings;
    // With plain HTTP refused, the download at the end can succeed only over https.
    settings.allowPlainHttp = false;
    // No trusted certificates are named yet, so the server's home-made certificate has to be
    // rejected.
    auto untrusted = Start(server.Url("/a.bin"), target, settings);
    ASSERT_TRUE(WaitDone(*untrusted));
    EXPECT_EQ(untrusted->Failure(), engine::TransferFailure::TlsCertificate);
    // This file does not exist. The failure is of the same kind as for an untrusted certificate,
    // so only the error text, which holds the full path, tells the two apart.
    settings.trustedCertificates = folder / "none.crt";
    auto unreadable = Start(server.Url("/a.bin"), target, settings);
    ASSERT_TRUE(WaitDone(*unreadable));
    EXPECT_EQ(unreadable->Failure(), engine::TransferFailure::TlsCertificate);
    EXPECT_EQ(unreadable->Error(),
              "SSL CA certificate error: cannot read the trusted certificates file " + (folder / "none.crt").string());
    EXPECT_FALSE(fs::exists(target));
    // The server's own certificate serves as the trusted one. The server is unchanged since the
    // first attempt, so the setting alone makes the difference.
    settings.trustedCertificates = identity.certificate;
    auto trusted = Start(server.Url("/a.bin"), target, settings);
    ASSERT_TRUE(WaitDone(*trusted));
    EXPECT_EQ(trusted->ResponseCode(), 200);
    EXPECT_EQ(ReadFile(target), "over https");
}

TEST_F(WebRequestTest, RevalidatesWithTheServersValidatorsAndGets304WithoutAFile)
{
    ADDONSHELF_REQUIRE_NGINX();
    // The run of 5000 equal letters shrinks well under gzip, which the comparison of body sizes
    // below depends on.
    const std::string content = "{\"entries\": {\"a\": \"" + std::string(5000, 'x') + "\"}}";
    WriteFile(folder / "site" / "catalogue.json", content);
    enginetest::NginxServer server(folder / "site");
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    engine::TransferSettings settings;
    settings.acceptCompressed = true;
    auto first = Start(server.Url("/catalogue.json"), target, settings);
    ASSERT_TRUE(WaitDone(*first));
    ASSERT_EQ(first->ResponseCode(), 200);
    EXPECT_EQ(ReadFile(target), content);  // stored decoded
    ASSERT_FALSE(first->ETag().empty());
    ASSERT_FALSE(first->LastModified().empty());

    // With the first copy gone, a file found after the second request could only have come from
    // the 304.
    fs::remove(target);
    // Both validators go back exactly as the server gave them, each as a complete header line.
    settings.requestHeaders = {"If-None-Match: " + first->ETag(), "If-Modified-Since: " + first->LastModified()};
    auto second = Start(server.Url("/catalogue.json"), target, settings);
    ASSERT_TRUE(WaitDone(*second));
    EXPECT_EQ(second->ResponseCode(), 304);
    EXPECT_FALSE(fs::exists(target));

    const auto requests = server.Requests(2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].status, 200);
    EXPECT_NE(requests[0].acceptEncoding.find("gzip"), std::string::npos);
    EXPECT_LT(requests[0].bodyBytes, content.size());  // it came compressed
    EXPECT_EQ(requests[1].status, 304);
    EXPECT_EQ(requests[1].ifNoneMatch, first->ETag());
    EXPECT_EQ(requests[1].ifModifiedSince, first->LastModified());
}

TEST_F(WebRequestTest, ABodyPastItsBoundFailsWhateverItsLengthSays)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    server.Add("/big", {200, std::string(4096, 'b'), LocalHttpServer::Behaviour::Respond});
    server.Add("/fits", {200, std::string(1024, 'f'), LocalHttpServer::Behaviour::Respond});
    // This reply does not state its length, so the bound has to be applied to the bytes as they
    // arrive.
    server.Add("/unsaid", {200, std::string(4096, 'u'), LocalHttpServer::Behaviour::NoLength});
    engine::TransferSettings settings;
    // The bound is inclusive: the 1024 bytes of "/fits" pass, while the 4096 of the other two
    // routes do not.
    settings.maxBodyBytes = 1024;
    for (const char* path : {"/big", "/unsaid"}) {
        SCOPED_TRACE(path);
        auto big = Start(server.Url(path), target, settings);
        ASSERT_TRUE(WaitDone(*big));
        EXPECT_EQ(big->Error(), "Response larger than 1024 bytes");
        EXPECT_FALSE(fs::exists(target));
    }
    auto fits = Start(server.Url("/fits"), target, settings);
    ASSERT_TRUE(WaitDone(*fits));
    EXPECT_EQ(fits->ResponseCode(), 200);
    EXPECT_EQ(ReadFile(target).size(), 1024u);
}

TEST_F(WebRequestTest, RefusesToBeSentTwiceOrWithoutAHandler)
{
    auto bare = WebRequest::Get("file:///nowhere");
    // No handler was set, so the call throws at once instead of reporting through Error.
    EXPECT_THROW(bare->SendWebRequest(), engine::HttpRequestError);
    WriteFile(folder / "src.bin", "x");
    auto request = Start((folder / "src.bin").string(), target);
    EXPECT_THROW(request->SendWebRequest(), engine::HttpRequestError);
    // The refused second send must not disturb the first, which still runs to its end.
    ASSERT_TRUE(WaitDone(*request));
}

}  // namespace
