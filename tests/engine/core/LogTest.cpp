/*
 * Checks logging from both ends: what a memory sink hears through the static Log calls, and what a
 * rotating sink leaves on disk. The fixture joins the shared set of sinks when it is built and
 * leaves it when it is destroyed, so a test sees its own lines. The timestamp and file cases go
 * past Log and call LogTimestamp or a sink directly, with a fixed clock that makes the file
 * contents exact.
 */
#include "engine/core/Log.h"
#include "support/FileHelpers.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Log;
using engine::LogLevel;
using engine::MemoryLogSink;

class LogTest : public testing::Test {
protected:
    LogTest() { Log::AddSink(sink); }
    // The registration is static and outlives the fixture; without this call the lines of later
    // tests would still go to this sink.
    ~LogTest() override { Log::RemoveSink(sink); }
    std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
};

struct CustomFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST_F(LogTest, LevelsAndExceptionTypesReachTheSinks)
{
    Log::Info("hello");
    Log::ErrorFormat("{} went wrong", "file.json");
    Log::Exception(CustomFailure("bad data"));
    Log::Exception(std::make_exception_ptr(std::logic_error("broken")));
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].level, LogLevel::Information);
    EXPECT_EQ(lines[0].message, "hello");
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    EXPECT_EQ(lines[1].message, "file.json went wrong");
    EXPECT_EQ(lines[2].level, LogLevel::Exception);
    // The type name comes before the text of what(), with the unnamed namespace spelled as GCC and
    // Clang demangle it.
    EXPECT_EQ(lines[2].message, "(anonymous namespace)::CustomFailure: bad data");
    EXPECT_EQ(lines[3].message, "std::logic_error: broken");
}

TEST_F(LogTest, RemovedSinkHearsNothingMore)
{
    auto other = std::make_shared<MemoryLogSink>();
    Log::AddSink(other);
    Log::Info("both");
    Log::RemoveSink(other);
    Log::Info("one");
    EXPECT_EQ(other->Messages(LogLevel::Information), (std::vector<std::string>{"both"}));
    EXPECT_EQ(sink->Messages(LogLevel::Information), (std::vector<std::string>{"both", "one"}));
}

TEST_F(LogTest, LinesFromManyThreadsArriveWhole)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                Log::InfoFormat("thread {} line {}", t, i);
            }
        });
    }
    // Joining comes before the count, so all 4 * 200 = 800 lines have been sent by then.
    // Destroying a thread that is still joinable would end the process.
    for (auto& thread : threads) {
        thread.join();
    }
    const auto lines = sink->Messages(LogLevel::Information);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    EXPECT_TRUE(sink->Contains("thread 3 line 199"));
}

using enginetest::ReadFile;

// 2026-01-31 23:59:58.250 UTC.
std::chrono::system_clock::time_point FixedClock()
{
    return std::chrono::system_clock::time_point{std::chrono::milliseconds{1769903998250}};
}

TEST(LogTimestampTest, StampsAreUtcToTheMillisecond)
{
    using std::chrono::milliseconds;
    using std::chrono::system_clock;
    EXPECT_EQ(engine::LogTimestamp(FixedClock()), "2026-01-31T23:59:58.250Z");
    EXPECT_EQ(engine::LogTimestamp(system_clock::time_point{milliseconds{0}}), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(engine::LogTimestamp(system_clock::time_point{milliseconds{951782400001}}), "2000-02-29T00:00:00.001Z");
}

TEST(RotatingFileLogSinkTest, RollsOverToOneOldFileAtTheSizeLimit)
{
    const enginetest::TemporaryFolder temporary{"addonshelf-log"};
    const std::filesystem::path& folder = temporary.Path();
    const auto path = folder / "logs" / "app.log";
    {
        // Nothing has made the "logs" folder yet, so the sink must create it to be open. The inner
        // block destroys the sink before the files are read back.
        engine::RotatingFileLogSink sink(path, 160, FixedClock);
        ASSERT_TRUE(sink.IsOpen());
        // Each line is "<stamp> [info] line N\n": 39 bytes, so four fit in 160.
        for (int i = 0; i < 10; ++i) {
            sink.Write({LogLevel::Information, "line " + std::to_string(i)});
        }
    }
    const std::string t = "2026-01-31T23:59:58.250Z ";
    EXPECT_EQ(ReadFile(path), t + "[info] line 8\n" + t + "[info] line 9\n");
    EXPECT_EQ(ReadFile(folder / "logs" / "app.log.1"),
              t + "[info] line 4\n" + t + "[info] line 5\n" + t + "[info] line 6\n" + t + "[info] line 7\n");
    {
        // Reopening appends and counts what is already in the file.
        engine::RotatingFileLogSink sink(path, 160, FixedClock);
        // The file already holds 2 * 39 = 78 bytes. "again" brings it to 117 and "and again" to
        // exactly 160, which still fits; "rolled" would pass the limit and starts a new file.
        sink.Write({LogLevel::Error, "again"});
        sink.Write({LogLevel::Error, "and again"});
        sink.Write({LogLevel::Error, "rolled"});
    }
    EXPECT_EQ(ReadFile(folder / "logs" / "app.log.1"),
              t + "[info] line 8\n" + t + "[info] line 9\n" + t + "[error] again\n" + t + "[error] and again\n");
    EXPECT_EQ(ReadFile(path), t + "[error] rolled\n");
}

}  // namespace
