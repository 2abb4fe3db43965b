/*
 * Drives the restarting and the event-raising file loader over a scripted inner loader, frame by
 * frame. The restarting one waits, runs the wrapped load and, after a status such as
 * ConnectionError, waits again with a doubled bound; the other raises start, progress and end
 * events around one load. The scripted loader is shared by test and decorators: the test fills in
 * statuses, progress and server waits before calling Load and reads the recorded start times
 * afterwards. Tests that compare exact waits switch the jitter off.
 */
#include "app/delivery/FileLoaderRestartOnError.h"
#include "app/delivery/FileLoaderWithEvents.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Enum.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using app::FileLoaderRestartOnError;
using app::FileLoaderWithEvents;
using app::IFileLoader;
using app::LoadStatus;

// A file loader that plays a script: each load raises the given progress
// values on successive frames and then ends with the next status of the
// script (or throws, for a status of -1). It records when each load began,
// in unscaled seconds.
class ScriptedFileLoader final : public IFileLoader {
public:
    // Taken from the front, one for each load; once the list is empty, loads end with Success.
    std::deque<int> statuses;
    // One frame is awaited after each value, so an empty list makes a load that awaits nothing and
    // leaves only the decorator's waits to measure.
    std::vector<float> progress = {0.0f, 0.5f};
    std::vector<double> loadTimes;
    // The waits the server asks for at the end of successive loads.
    std::deque<std::optional<double>> retryAfters;
    // Holds the wait of the latest load only: Load clears it first, so an earlier request cannot
    // carry over into a later attempt.
    std::optional<double> retryAfter;
    bool isOverwriteFile = true;
    bool isLoading = false;

    bool IsOverwriteFile() const override { return isOverwriteFile; }
    void SetOverwriteFile(bool overwrite) override { isOverwriteFile = overwrite; }
    std::string PathToFile() const override { return "/data/FillData/mods/castle.shelfmod"; }
    engine::Event<float>& OnProgressUpdate() override { return _onProgressUpdate; }
    bool IsLoading() const override { return isLoading; }
    bool IsLoaded() const override { return false; }
    std::optional<double> RetryAfterSeconds() const override { return retryAfter; }

    engine::Task<LoadStatus> Load(engine::CancellationToken token) override
    {
        // Recorded before anything else, so the length of the list is the number of loads begun,
        // including those that throw.
        loadTimes.push_back(engine::Runtime::Current().GetTime().RealtimeSinceStartup());
        retryAfter.reset();
        if (!retryAfters.empty()) {
            retryAfter = retryAfters.front();
            retryAfters.pop_front();
        }
        const int status = statuses.empty() ? static_cast<int>(LoadStatus::Success) : statuses.front();
        if (!statuses.empty()) {
            statuses.pop_front();
        }
        isLoading = true;
        // Clears the flag on each way out of the coroutine: the normal return, the scripted
        // exception and a cancelled wait for a frame.
        struct Idle {
            bool& isLoading;
            ~Idle() { isLoading = false; }
        } const idle{isLoading};
        for (float value : progress) {
            _onProgressUpdate.Invoke(value);
            co_await engine::NextFrame(token);
        }
        // Checked after the progress loop, so a load that throws has raised all its progress
        // values first.
        if (status < 0) {
            throw std::runtime_error("the scripted load failed");
        }
        co_return static_cast<LoadStatus>(status);
    }

private:
    engine::Event<float> _onProgressUpdate;
};

constexpr int kFail = static_cast<int>(LoadStatus::ConnectionError);
constexpr int kOk = static_cast<int>(LoadStatus::Success);

class FileLoaderDecoratorsTest : public enginetest::EngineFixture {
protected:
    template <class T>
    bool Finish(const engine::Task<T>& task, int maxFrames = 100000)
    {
        return Rt().RunUntil([&] { return task.IsDone(); }, maxFrames);
    }

    // The waits between successive load starts (the first one from the
    // start of the test), rounded to whole seconds.
    static std::vector<int> Waits(const std::vector<double>& times, double start)
    {
        // Measures from start to start, so a load's own frames count into the wait after it. Loads
        // at 1.02, 3.05 and 7.10 with a start of 0 give gaps of 1.02, 2.03 and 4.05; adding 0.5
        // and cutting off the fraction gives 1, 2 and 4.
        std::vector<int> waits;
        double previous = start;
        for (double time : times) {
            waits.push_back(static_cast<int>(time - previous + 0.5));
            previous = time;
        }
        return waits;
    }

    double Now() { return Rt().GetTime().RealtimeSinceStartup(); }

    std::shared_ptr<ScriptedFileLoader> inner = std::make_shared<ScriptedFileLoader>();
};

// The wrapped loader's own loads each take two frames; a wait of N seconds
// before an attempt therefore shows as N seconds plus those frames, which
// the rounding absorbs.
TEST_F(FileLoaderDecoratorsTest, RestartWaitsOneTwoFourSecondsBeforeTheAttemptsUntilSuccess)
{
    inner->progress = {};
    inner->statuses = {kFail, static_cast<int>(LoadStatus::DiskIsFull), kOk};
    FileLoaderRestartOnError loader(inner, 32, FileLoaderRestartOnError::NoJitter());
    // Taken before Load because the first wait comes before the first attempt, not after a
    // failure.
    const double start = Now();
    auto task = loader.Load();
    // Load runs up to its first wait within the call, so both flags are set without a frame.
    EXPECT_TRUE(loader.IsLoading());
    EXPECT_TRUE(loader.IsWaitingForCooldown());
    ASSERT_TRUE(Finish(task));
    EXPECT_EQ(engine::EnumName(task.Result()), engine::EnumName(LoadStatus::Success));
    EXPECT_EQ(Waits(inner->loadTimes, start), (std::vector<int>{1, 2, 4}));
    EXPECT_FALSE(loader.IsLoading());
    EXPECT_FALSE(loader.IsWaitingForCooldown());
    // The three attempts used up 1, 2 and 4. The bound has moved on to 8, as success does not put
    // it back to 1.
    EXPECT_EQ(loader.CooldownBeforeNextRequest(), 8);
}

// Full jitter: each wait is drawn between 0 and its bound (1, 2, 4, 8, 8,
// ... with a maximum of 8); over many attempts the waits stay inside their
// bounds and are not simply the bounds.
TEST_F(FileLoaderDecoratorsTest, RestartDrawsEachWaitBetweenZeroAndItsBound)
{
    inner->progress = {};
    constexpr int kAttempts = 40;
    inner->statuses.assign(kAttempts - 1, kFail);
    inner->statuses.push_back(kOk);
    FileLoaderRestartOnError loader(inner, 8);
    std::vector<double> starts;
    auto task = loader.Load();
    // The forty bounds add up to 1 + 2 + 4 + 37 * 8 = 303 seconds of frames, hence a limit far
    // above the default.
    ASSERT_TRUE(Finish(task, 10000000));
    ASSERT_EQ(inner->loadTimes.size(), static_cast<std::size_t>(kAttempts));
    // The first wait is not measured: the loop begins with the gap between the first two loads,
    // whose bound is 2, and goes on with 4, 8, 8.
    int bound = 1;
    int belowHalf = 0;
    double previousEnd = inner->loadTimes[0];
    for (int i = 1; i < kAttempts; ++i) {
        bound = std::min(bound * 2, 8);
        // A scripted load takes one frame; the rest is the wait.
        const double wait = inner->loadTimes[static_cast<std::size_t>(i)] - previousEnd;
        EXPECT_GE(wait, 0.0) << "attempt " << i;
        EXPECT_LE(wait, bound + 0.1) << "attempt " << i;
        belowHalf += wait < bound / 2.0 ? 1 : 0;
        previousEnd = inner->loadTimes[static_cast<std::size_t>(i)];
    }
    // With even draws about half fall below the middle; none or all would
    // mean there is no jitter.
    EXPECT_GT(belowHalf, 5);
    // Of 39 measured waits 19 or 20 are expected below half. The two limits accept 6 to 33, far
    // enough out that even draws practically never fail.
    EXPECT_LT(belowHalf, kAttempts - 6);
    EXPECT_EQ(engine::EnumName(task.Result()), engine::EnumName(LoadStatus::Success));
}

TEST_F(FileLoaderDecoratorsTest, RestartWaitsAsLongAsTheServerAskedThenGoesOnWithItsOwnWaits)
{
    inner->progress = {};
    inner->statuses = {static_cast<int>(LoadStatus::UnknownError), kFail, kOk};
    // Each entry belongs to one load. The three seconds replace the second wait of two, but the
    // bound doubles all the same, so the third wait is 4 and not 2.
    inner->retryAfters = {3.0, std::nullopt};
    FileLoaderRestartOnError loader(inner, 32, FileLoaderRestartOnError::NoJitter());
    const double start = Now();
    auto task = loader.Load();
    ASSERT_TRUE(Finish(task));
    EXPECT_EQ(engine::EnumName(task.Result()), engine::EnumName(LoadStatus::Success));
    // 1 s before the first attempt, the 3 s the server asked for, then the
    // bound of the third wait.
    EXPECT_EQ(Waits(inner->loadTimes, start), (std::vector<int>{1, 3, 4}));
}

TEST(FileLoaderRestartWait, HonoursTheServersWaitUpToItsCapAndDrawsTheRestFromTheBound)
{
    struct Row {
        int cooldown;
        double jitter;
        std::optional<double> retryAfter;
        double wait;
    };
    const double cap = FileLoaderRestartOnError::kMaxRetryAfterSeconds;
    // The jitter scales the bound, 8 * 0.25 = 2, and is held to at most 1, so 7.0 still gives 4. A
    // server wait ignores jitter and bound: 3.0 stays 3.0, -5.0 becomes 0 and 1e7 is cut to the
    // cap.
    for (const Row& row :
         {Row{8, 1.0, std::nullopt, 8.0}, Row{8, 0.25, std::nullopt, 2.0}, Row{8, 0.0, std::nullopt, 0.0},
          Row{8, 0.5, 3.0, 3.0}, Row{1, 0.5, 1e7, cap}, Row{4, 0.5, -5.0, 0.0}, Row{4, 7.0, std::nullopt, 4.0}}) {
        EXPECT_DOUBLE_EQ(FileLoaderRestartOnError::WaitSeconds(row.cooldown, row.jitter, row.retryAfter), row.wait)
            << row.cooldown << " " << row.jitter;
    }
}

TEST_F(FileLoaderDecoratorsTest, RestartIsLoadingThroughoutItsWaits)
{
    inner->progress = {};
    inner->statuses = {kFail, kOk};
    FileLoaderRestartOnError loader(inner);
    auto task = loader.Load();
    // Once set it stays set, so a single idle reading between two frames is enough to fail the
    // test.
    bool wasIdle = false;
    while (!task.IsDone()) {
        wasIdle = wasIdle || !loader.IsLoading();
        Rt().Frame();
    }
    EXPECT_FALSE(wasIdle);
    EXPECT_EQ(engine::EnumName(task.Result()), engine::EnumName(LoadStatus::Success));
}

TEST_F(FileLoaderDecoratorsTest, RestartCapsItsWaitAtTheMaximum)
{
    inner->progress = {};
    // InProgress from the wrapped load is retried like a failure. The bound would go 1, 2, 4, 8
    // but stops at min(8, 5) = 5 from the fourth wait on.
    inner->statuses = {kFail, kFail, kFail, static_cast<int>(LoadStatus::InProgress), kFail, kOk};
    FileLoaderRestartOnError loader(inner, 5, FileLoaderRestartOnError::NoJitter());
    const double start = Now();
    auto task = loader.Load();
    ASSERT_TRUE(Finish(task));
    EXPECT_EQ(engine::EnumName(task.Result()), engine::EnumName(LoadStatus::Success));
    EXPECT_EQ(Waits(inner->loadTimes, start), (std::vector<int>{1, 2, 4, 5, 5, 5}));
}

TEST_F(FileLoaderDecoratorsTest, RestartEndsAtACancelStatusAndKeepsItsWaitForTheNextLoad)
{
    inner->progress = {};
    // Cancel ends the first load after one attempt and leaves kOk in the script for the second.
    // The wait of 1 already used has doubled the bound, so the second load waits 2.
    inner->statuses = {static_cast<int>(LoadStatus::Cancel), kOk};
    FileLoaderRestartOnError loader(inner, 32, FileLoaderRestartOnError::NoJitter());
    auto first = loader.Load();
    ASSERT_TRUE(Finish(first));
    EXPECT_EQ(engine::EnumName(first.Result()), engine::EnumName(LoadStatus::Cancel));
    // The second load starts from the wait the first one left.
    const double start = Now();
    auto second = loader.Load();
    ASSERT_TRUE(Finish(second));
    EXPECT_EQ(engine::EnumName(second.Result()), engine::EnumName(LoadStatus::Success));
    EXPECT_EQ(Waits({inner->loadTimes[1]}, start), (std::vector<int>{2}));
}

TEST_F(FileLoaderDecoratorsTest, CancellingDuringAWaitEndsWithTheCancellationFailure)
{
    inner->progress = {};
    inner->statuses = {kFail, kOk};
    // The whole bound: a drawn wait may be shorter than the frames below.
    FileLoaderRestartOnError loader(inner, 32, FileLoaderRestartOnError::NoJitter());
    engine::CancellationTokenSource source;
    auto task = loader.Load(source.Token());
    // Into the second wait (of two seconds).
    ASSERT_TRUE(Rt().RunUntil([&] { return inner->loadTimes.size() == 1 && loader.IsWaitingForCooldown(); }));
    Rt().RunFrames(10);
    source.Cancel();
    Rt().Frame();
    ASSERT_TRUE(task.IsDone());
    // Cancelling through the token gives a cancelled task, unlike the Cancel status above, which
    // arrives as a normal result.
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_FALSE(loader.IsWaitingForCooldown());
    EXPECT_FALSE(loader.IsLoading());
    EXPECT_EQ(inner->loadTimes.size(), 1u);
}

TEST_F(FileLoaderDecoratorsTest, BusyDecoratorsAnswerInProgressAndStartNothing)
{
    // The flag belongs to the wrapped loader, so each decorator has to ask it and not only its own
    // state.
    inner->isLoading = true;
    FileLoaderRestartOnError restart(inner);
    FileLoaderWithEvents events(inner);
    int eventCount = 0;
    events.OnLoadingStart().Subscribe([&] { ++eventCount; });
    events.OnLoadEnd().Subscribe([&](LoadStatus) { ++eventCount; });
    events.OnSuccessLoadEnd().Subscribe([&] { ++eventCount; });

    auto restartTask = restart.Load();
    auto eventsTask = events.Load();
    ASSERT_TRUE(restartTask.IsDone());
    ASSERT_TRUE(eventsTask.IsDone());
    EXPECT_EQ(engine::EnumName(restartTask.Result()), engine::EnumName(LoadStatus::InProgress));
    EXPECT_EQ(engine::EnumName(eventsTask.Result()), engine::EnumName(LoadStatus::InProgress));
    EXPECT_EQ(eventCount, 0);
    EXPECT_TRUE(inner->loadTimes.empty());

    // A restarting loader that waits is busy too.
    inner->isLoading = false;
    // During its wait the wrapped loader is idle, so the second answer has to rest on the
    // restart's own state. Should the drawn wait be zero, the two default progress frames still
    // keep it busy.
    auto running = restart.Load();
    auto again = restart.Load();
    ASSERT_TRUE(again.IsDone());
    EXPECT_EQ(engine::EnumName(again.Result()), engine::EnumName(LoadStatus::InProgress));
    ASSERT_TRUE(Finish(running));
    EXPECT_EQ(inner->loadTimes.size(), 1u);
}

TEST_F(FileLoaderDecoratorsTest, ForwardsTheSwitchThePathAndTheProgressOfTheWrappedLoader)
{
    auto restart = std::make_shared<FileLoaderRestartOnError>(inner);
    FileLoaderWithEvents events(restart);
    events.SetOverwriteFile(false);
    EXPECT_FALSE(inner->isOverwriteFile);
    EXPECT_FALSE(restart->IsOverwriteFile());
    EXPECT_EQ(events.PathToFile(), inner->PathToFile());

    inner->progress = {0.0f, 0.25f, 0.75f};
    std::vector<float> heard;
    events.OnProgressUpdate().Subscribe([&](float value) { heard.push_back(value); });
    auto task = events.Load();
    ASSERT_TRUE(Finish(task));
    EXPECT_EQ(heard, (std::vector<float>{0.0f, 0.25f, 0.75f}));
}

struct EventCase {
    const char* name;
    int status;
    std::vector<std::string> events;
};

class FileLoaderWithEventsOrder : public FileLoaderDecoratorsTest, public testing::WithParamInterface<EventCase> {};

TEST_P(FileLoaderWithEventsOrder, RaisesStartProgressAndEndsInOrder)
{
    inner->statuses = {GetParam().status};
    FileLoaderWithEvents loader(inner);
    std::vector<std::string> events;
    loader.OnLoadingStart().Subscribe([&] { events.push_back("start"); });
    loader.OnProgressUpdate().Subscribe([&](float value) { events.push_back(fmt::format("progress {}", value)); });
    loader.OnSuccessLoadEnd().Subscribe([&] { events.push_back("success"); });
    loader.OnLoadEnd().Subscribe(
        [&](LoadStatus status) { events.push_back(fmt::format("end {}", engine::EnumName(status))); });

    auto task = loader.Load();
    ASSERT_TRUE(Finish(task));
    // A thrown load stores its exception in the task, and Result throws it again.
    if (GetParam().status < 0) {
        EXPECT_THROW(task.Result(), std::runtime_error);
    } else {
        EXPECT_EQ(static_cast<int>(task.Result()), GetParam().status);
    }
    EXPECT_EQ(events, GetParam().events);
}

// Success raises its own event before the general end. A thrown load raises neither, so whoever
// listens for the end gets a start without one.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FileLoaderWithEventsOrder,
    testing::Values(EventCase{"Success", kOk, {"start", "progress 0", "progress 0.5", "success", "end Success"}},
                    EventCase{"Failure", kFail, {"start", "progress 0", "progress 0.5", "end ConnectionError"}},
                    EventCase{"Cancel",
                              static_cast<int>(LoadStatus::Cancel),
                              {"start", "progress 0", "progress 0.5", "end Cancel"}},
                    EventCase{"Thrown", -1, {"start", "progress 0", "progress 0.5"}}),
    [](const testing::TestParamInfo<EventCase>& row) { return std::string(row.param.name); });

TEST_F(FileLoaderDecoratorsTest, ALoadOutlivingItsDecoratorsEndsWithoutTouchingThem)
{
    // The decorators go while the restart still waits before its first
    // request (a full wait of one second), and while the wrapped load runs
    // (a drawn wait of zero): the first ends as cancelled, the second with
    // the wrapped load's own status; neither reaches a subscriber.
    struct Phase {
        const char* name;
        FileLoaderRestartOnError::Jitter jitter;
        bool isCanceled;
    };
    const Phase phases[] = {{"in its wait", FileLoaderRestartOnError::NoJitter(), true},
                            {"in the wrapped load", [] { return 0.0; }, false}};
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        inner->progress = {0.0f, 0.5f, 1.0f};
        int heard = 0;
        auto restart = std::make_unique<FileLoaderRestartOnError>(inner, 32, phase.jitter);
        // Wraps the scripted loader directly, so neither decorator keeps the other alive.
        auto events = std::make_unique<FileLoaderWithEvents>(inner);
        restart->OnProgressUpdate().Subscribe([&](float) { ++heard; });
        events->OnLoadEnd().Subscribe([&](LoadStatus) { ++heard; });
        auto restartTask = restart->Load();
        auto eventsTask = events->Load();
        Rt().Frame();
        // Progress may already have been heard by now; only what comes after the destruction
        // counts.
        const int heardBefore = heard;
        restart.reset();
        events.reset();
        // Running both tasks to the end also leaves the scripted loader idle for the next phase.
        ASSERT_TRUE(Finish(restartTask));
        ASSERT_TRUE(Finish(eventsTask));
        EXPECT_EQ(restartTask.IsCanceled(), phase.isCanceled);
        if (!phase.isCanceled) {
            EXPECT_EQ(restartTask.Result(), LoadStatus::Success);
        }
        EXPECT_EQ(heard, heardBefore);
    }
}

}  // namespace
