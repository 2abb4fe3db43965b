/*
 * Drives WebRequestRawLoader over local files and a small HTTP server, and checks the result of
 * each load, the progress it raises and the files it leaves behind. Load hands back a task that
 * moves on as the test runs frames, through Rt().Frame() or RunUntilDone, so the tests can step in
 * between: place a file at the target, cancel a token or destroy the loader. A load that ends in
 * success, failure or cancellation must leave no temporary file, and a failed or cancelled one no
 * target either. The last test needs no load: it checks the filter that decides which progress
 * values are raised.
 */
#include "app/delivery/DeliveryTestSupport.h"
#include "app/delivery/WebRequestRawLoader.h"
#include "engine/core/CancellationToken.h"
#include "engine/core/Enum.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app::LoadResult;
using app::WebRequestRawLoader;
using enginetest::LocalHttpServer;
using enginetest::PatternBytes;
using enginetest::ReadFile;
using enginetest::TemporaryFiles;
using enginetest::WriteFile;

class WebRequestRawLoaderTest : public apptest::DeliveryFixture {
protected:
    WebRequestRawLoaderTest()
    {
        // Members are built before the constructor body runs, so the loader can be subscribed to
        // here. The subscription lasts over several loads: values of a second load are appended
        // unless the test clears the vector first.
        loader.OnProgressUpdate().Subscribe([this](float value) { progress.push_back(value); });
    }

    // Everything the loader left in the save folder that ends in ".temp".
    std::vector<std::string> Leftovers() { return TemporaryFiles(saveFolder); }

    WebRequestRawLoader loader;
    std::vector<float> progress;
    fs::path target = saveFolder / "mods" / "castle.shelfmod";
};

TEST_F(WebRequestRawLoaderTest, CopiesTheSourceThroughATemporaryFileIntoTheTarget)
{
    // 3 * 1024 * 1024 + 5 is 3145733 bytes, no multiple of a round block size, so a copy made in
    // blocks also has to get a short last piece right.
    const std::string content = PatternBytes(3 * 1024 * 1024 + 5);
    WriteFile(assets / "castle.shelfmod", content);
    auto task = loader.Load((assets / "castle.shelfmod").string(), target.string());
    // Load marks the loader as busy before it returns; no frame has run yet.
    EXPECT_TRUE(loader.IsLoading());
    ASSERT_TRUE(RunUntilDone(task));
    const LoadResult result = task.Result();
    EXPECT_EQ(result.ResponseCode, 200);
    EXPECT_FALSE(result.Error.has_value());
    EXPECT_EQ(result.UrlToFile, (assets / "castle.shelfmod").string());
    EXPECT_TRUE(ReadFile(target) == content);
    EXPECT_FALSE(loader.IsLoading());
    EXPECT_TRUE(Leftovers().empty());
    ASSERT_FALSE(progress.empty());
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_GE(progress[i], 0.0f);
        EXPECT_LE(progress[i], 1.0f);
        // Strictly greater, not greater or equal: a poll that sees the same value again must not
        // raise it a second time.
        if (i > 0) {
            EXPECT_GT(progress[i], progress[i - 1]);
        }
    }
}

TEST_F(WebRequestRawLoaderTest, APresentTargetWithoutOverwriteIsTakenAsItIs)
{
    // The source does not even exist: nothing is requested.
    WriteFile(target, "stored");
    // The task is done when Load returns, with no frame run. The result still looks like a
    // finished request: code 200, no error, and the source that was asked for, although that
    // source does not exist. No progress is raised on this path.
    auto task = loader.Load((assets / "missing.shelfmod").string(), target.string(), false);
    ASSERT_TRUE(task.IsDone());
    const LoadResult result = task.Result();
    EXPECT_EQ(result.ResponseCode, 200);
    EXPECT_FALSE(result.Error.has_value());
    EXPECT_EQ(result.UrlToFile, (assets / "missing.shelfmod").string());
    EXPECT_EQ(ReadFile(target), "stored");
    EXPECT_TRUE(progress.empty());
    EXPECT_FALSE(loader.IsLoading());
}

TEST_F(WebRequestRawLoaderTest, APresentTargetWithOverwriteIsFetchedAgainOrGoneWhenThatFails)
{
    WriteFile(assets / "castle.shelfmod", "fresh");
    WriteFile(target, "stored");
    auto fetched = loader.Load((assets / "castle.shelfmod").string(), target.string(), true);
    ASSERT_TRUE(RunUntilDone(fetched));
    EXPECT_EQ(fetched.Result().ResponseCode, 200);
    EXPECT_EQ(ReadFile(target), "fresh");

    // The target now holds "fresh" from the load above. A failed overwrite does not bring that
    // content back: the target is gone afterwards, so a caller cannot count on the old file as a
    // fallback.
    auto failed = loader.Load((assets / "missing.shelfmod").string(), target.string(), true);
    ASSERT_TRUE(RunUntilDone(failed));
    EXPECT_EQ(failed.Result().ResponseCode, 404);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(WebRequestRawLoaderTest, AFileThatAppearsAtTheTargetDuringTheRequestStays)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    server.Add("/castle.shelfmod", {200, "downloaded", LocalHttpServer::Behaviour::SlowRespond, 300});
    // The target is still absent here, so the load cannot end at once as it does for a present
    // target; it has to send the request. The file is placed only after a frame has shown that the
    // load is under way.
    auto task = loader.Load(server.Url("/castle.shelfmod"), target.string());
    Rt().Frame();
    ASSERT_TRUE(loader.IsLoading());
    WriteFile(target, "placed meanwhile");
    ASSERT_TRUE(RunUntilDone(task));
    const LoadResult result = task.Result();
    // The load counts as a success although its own body is thrown away: the file already in place
    // wins and the temporary one is removed.
    EXPECT_EQ(result.ResponseCode, 200);
    EXPECT_FALSE(result.Error.has_value());
    EXPECT_EQ(ReadFile(target), "placed meanwhile");
    EXPECT_TRUE(Leftovers().empty());
}

// Requests that fail, locally and against a server on 127.0.0.1, with the
// status the decision table gives their result.
struct RawLoadFailure {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // characters GoogleTest accepts there.
    const char* name;
    std::string source;  // "@" is the streaming assets folder, "%" the server
    // 0 when the transfer itself failed, even if the server had a status to send: "/cut" is served
    // as 200 and still gives 0.
    std::int64_t code;
    // Only the start is compared, which leaves room for details after it, such as a path.
    std::string errorStart;
    app::LoadStatus status;
};

class WebRequestRawLoaderFailure : public WebRequestRawLoaderTest,
                                   public testing::WithParamInterface<RawLoadFailure> {};

TEST_P(WebRequestRawLoaderFailure, HandsBackTheOutcomeAndLeavesNoFile)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    server.Add("/missing", {404, "no", LocalHttpServer::Behaviour::Respond});
    server.Add("/broken", {500, "oops", LocalHttpServer::Behaviour::Respond});
    server.Add("/cut", {200, PatternBytes(200000), LocalHttpServer::Behaviour::CutInBody});
    server.Add("/stall", {200, PatternBytes(200000), LocalHttpServer::Behaviour::StallInBody});
    server.Add("/silent", {200, "x", LocalHttpServer::Behaviour::CloseWithoutReply});
    std::string source = GetParam().source;
    // "@/missing.shelfmod" becomes a path in the assets folder and "%/cut" the server's URL for
    // "/cut". A source with neither mark, such as the refused address or the ftp one, is used as
    // it stands.
    if (source.starts_with("@")) {
        source = assets.string() + source.substr(1);
    } else if (source.starts_with("%")) {
        source = server.Url(source.substr(1));
    }
    engine::TransferSettings settings;
    // Bounds the row whose server stops in the middle of the body: it has to end with "Request
    // timeout" after a stall of about a second.
    settings.stallTimeoutSeconds = 1.0;
    // The settings go in through the constructor, so the fixture's loader cannot be used here.
    // Nothing subscribes to this one, and progress stays empty.
    WebRequestRawLoader quickLoader(settings);
    auto task = quickLoader.Load(source, target.string());
    ASSERT_TRUE(RunUntilDone(task));
    const LoadResult result = task.Result();
    EXPECT_EQ(result.ResponseCode, GetParam().code);
    ASSERT_TRUE(result.Error.has_value());
    EXPECT_TRUE(result.Error->starts_with(GetParam().errorStart)) << *result.Error;
    EXPECT_EQ(result.UrlToFile, source);
    EXPECT_EQ(engine::EnumName(result.GetLoadStatus()), engine::EnumName(GetParam().status));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_FALSE(quickLoader.IsLoading());
}

using S = app::LoadStatus;
// The code alone does not settle the status. A 404 is an InternalError from the disk and from the
// server alike, and a 500 is an UnknownError, but code 0 is a ConnectionError for broken transfers
// and an UnknownError for a scheme that cannot be loaded.
INSTANTIATE_TEST_SUITE_P(
    Requests, WebRequestRawLoaderFailure,
    testing::Values(
        RawLoadFailure{"MissingSource", "@/missing.shelfmod", 404, "Source file not found: ", S::InternalError},
        RawLoadFailure{"NotFound", "%/missing", 404, "HTTP/1.1 404 Not Found", S::InternalError},
        RawLoadFailure{"ServerError", "%/broken", 500, "HTTP/1.1 500 Internal Server Error", S::UnknownError},
        RawLoadFailure{"CutShort", "%/cut", 0, "Failed to receive data", S::ConnectionError},
        RawLoadFailure{"Stalls", "%/stall", 0, "Request timeout", S::ConnectionError},
        RawLoadFailure{"NoReply", "%/silent", 0, "Received no data in response", S::ConnectionError},
        RawLoadFailure{"Refused", LocalHttpServer::RefusedUrl(), 0, "Cannot connect to destination host",
                       S::ConnectionError},
        RawLoadFailure{"OtherScheme", "ftp://127.0.0.1/castle.shelfmod", 0, "Unsupported URL scheme: ftp",
                       S::UnknownError}),
    [](const testing::TestParamInfo<RawLoadFailure>& row) { return std::string(row.param.name); });

TEST_F(WebRequestRawLoaderTest, AServedFileIsStoredByteForByte)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    const std::string body = PatternBytes(700000);
    server.Add("/castle.shelfmod", {200, body, LocalHttpServer::Behaviour::Respond});
    auto task = loader.Load(server.Url("/castle.shelfmod"), target.string());
    ASSERT_TRUE(RunUntilDone(task));
    const LoadResult result = task.Result();
    EXPECT_EQ(result.ResponseCode, 200);
    EXPECT_FALSE(result.Error.has_value());
    EXPECT_EQ(engine::EnumName(result.GetLoadStatus()), engine::EnumName(app::LoadStatus::Success));
    EXPECT_TRUE(ReadFile(target) == body);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(WebRequestRawLoaderTest, ATokenCancelledBeforeTheFirstPollIsNoticedAfterOneFrame)
{
    WriteFile(assets / "big.shelfmod", PatternBytes(32 * 1024 * 1024));
    engine::CancellationTokenSource source;
    source.Cancel();
    // A token that is already cancelled does not keep Load from starting: the task is still open
    // and the loader busy until the next frame looks at the token.
    auto task = loader.Load((assets / "big.shelfmod").string(), target.string(), false, source.Token());
    ASSERT_FALSE(task.IsDone());
    EXPECT_TRUE(loader.IsLoading());
    Rt().Frame();
    ASSERT_TRUE(task.IsDone());
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_FALSE(loader.IsLoading());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(Leftovers().empty());
    // The one poll before the first frame raised the starting value.
    EXPECT_EQ(progress.size(), 1u);
}

TEST_F(WebRequestRawLoaderTest, CancellingMidCopyEndsTheLoadWithinOneFrameAndRemovesThePartialFile)
{
    // A sparse gibibyte: it takes no room in the assets, and its copy runs far
    // longer than the frames between its first progress and the cancel, even
    // on a loaded machine, where a 64 MiB copy could end between two looks.
    WriteFile(assets / "big.shelfmod", "");
    // resize_file needs an existing file, hence the empty one written first. 1 << 30 is 1073741824
    // bytes.
    fs::resize_file(assets / "big.shelfmod", std::uintmax_t{1} << 30);
    engine::CancellationTokenSource source;
    auto task = loader.Load((assets / "big.shelfmod").string(), target.string(), false, source.Token());
    // Bounded in time, not in frames: a frame costs next to nothing, and a
    // busy machine may start the worker late.
    for (int i = 0; i < 30000 && !task.IsDone() && (progress.empty() || progress.back() <= 0.0f); ++i) {
        // The first value raised is 0, so the loop goes on until a positive one shows that bytes
        // were copied. Its 30000 rounds sleep at least 6 seconds in total before it gives up.
        Rt().Frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_FALSE(task.IsDone()) << "the copy ended before it could be cancelled";
    ASSERT_FALSE(Leftovers().empty()) << "a running copy writes its temporary file";
    source.Cancel();
    // This single frame has to do it all: end the task, free the loader and remove the temporary
    // file.
    Rt().Frame();
    ASSERT_TRUE(task.IsDone());
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_FALSE(loader.IsLoading());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(WebRequestRawLoaderTest, EveryLoadRaisesItsFirstProgressEvenWhenItEqualsTheLastOne)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    server.Add("/slow", {200, "body", LocalHttpServer::Behaviour::SlowRespond, 100});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        progress.clear();
        // Overwrite is needed for the second round: the first one stored the target, and without
        // it the load would end at once with no progress. Clearing the vector above empties only
        // the test's record, not what the loader remembers.
        auto task = loader.Load(server.Url("/slow"), target.string(), true);
        ASSERT_TRUE(RunUntilDone(task));
        EXPECT_EQ(task.Result().ResponseCode, 200);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front(), 0.0f);
        EXPECT_FALSE(loader.IsLoading());
    }
}

TEST_F(WebRequestRawLoaderTest, ALoaderDestroyedDuringALoadEndsItAsCancelledAndLeavesNothing)
{
    WriteFile(assets / "big.shelfmod", PatternBytes(64 * 1024 * 1024));
    auto owned = std::make_unique<WebRequestRawLoader>();
    auto task = owned->Load((assets / "big.shelfmod").string(), target.string());
    Rt().Frame();
    // The task outlives its loader and must still reach an end: one frame later it is cancelled,
    // not left hanging.
    owned.reset();
    Rt().Frame();
    ASSERT_TRUE(task.IsDone());
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(Leftovers().empty());
}

TEST(WebRequestRawLoaderProgress, FiltersValuesThatDidNotReallyChange)
{
    // Five polls that saw 0, 0, 0.5, 0.5 and 1 raise 0, 0.5 and 1; -1 is the
    // value before the first poll.
    float previous = -1.0f;
    std::vector<float> raised;
    for (float seen : {0.0f, 0.0f, 0.5f, 0.5f, 1.0f}) {
        if (WebRequestRawLoader::IsProgressChanged(previous, seen)) {
            raised.push_back(seen);
            // Moves on only when a value was raised, so each poll is compared with the last raised
            // value and many tiny steps still add up to a change.
            previous = seen;
        }
    }
    EXPECT_EQ(raised, (std::vector<float>{0.0f, 0.5f, 1.0f}));

    struct Pair {
        float previous;
        float progress;
        bool isChanged;
    };
    // The tolerance grows with the values. At 0.5 a step of about 1e-7 is ignored and one of 2e-6
    // counts, while from 0 even 1e-30 counts and only something as small as 1e-44 does not. A
    // fixed tolerance could not satisfy both groups. The first pair is why a load's opening 0 is
    // raised.
    for (const Pair& pair : {Pair{-1.0f, 0.0f, true}, Pair{0.0f, 0.0f, false}, Pair{0.5f, 0.5000001f, false},
                             Pair{0.5f, 0.500002f, true}, Pair{0.99999f, 1.0f, true}, Pair{1.0f, 0.9999999f, false},
                             Pair{0.0f, 1e-44f, false}, Pair{0.0f, 1e-30f, true}}) {
        SCOPED_TRACE(testing::Message() << pair.previous << " -> " << pair.progress);
        EXPECT_EQ(WebRequestRawLoader::IsProgressChanged(pair.previous, pair.progress), pair.isChanged);
    }
}

}  // namespace
