// The engine log: three levels, thread-safe, with pluggable sinks (stderr, a
// rotating file in the data folder, an in-memory capture for tests).
#pragma once

#include <fmt/format.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Information, Error, Exception };

std::string_view ToString(LogLevel level);
// "2026-01-31T23:59:58.250Z": UTC, to the millisecond, as the log file
// starts each line.
std::string LogTimestamp(std::chrono::system_clock::time_point time);
// The readable (demangled) class name of an exception.
std::string ExceptionTypeName(const std::exception& error);

struct LogLine {
    LogLevel level = LogLevel::Information;
    std::string message;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    // Called with the log's lock held: sinks need no locking of their own.
    virtual void Write(const LogLine& line) = 0;
};

class Log {
public:
    static void Info(std::string_view message);
    static void Error(std::string_view message);
    // An exception with its type, message and, where available, trace.
    static void Exception(std::string_view type, std::string_view message, std::string_view trace = {});
    static void Exception(const std::exception& error);
    static void Exception(std::exception_ptr error);

    template <class... Args>
    static void InfoFormat(fmt::format_string<Args...> format, Args&&... args)
    {
        Info(fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void ErrorFormat(fmt::format_string<Args...> format, Args&&... args)
    {
        Error(fmt::format(format, std::forward<Args>(args)...));
    }

    static void Write(LogLevel level, std::string_view message);

    // Sinks are shared so that a test or the host can keep a handle to read
    // or remove its own.
    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();
};

// Writes "[level] message" lines to stderr.
class StderrLogSink final : public LogSink {
public:
    void Write(const LogLine& line) override;
};

// Appends "TIMESTAMP [level] message" lines to a file and rolls it over to
// "<name>.1" once it exceeds the size limit, keeping one old file.
class RotatingFileLogSink final : public LogSink {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The clock stamps each line (tests pass a fixed one).
    RotatingFileLogSink(std::filesystem::path path, std::uintmax_t maxBytes = 1024 * 1024,
                        Clock clock = &std::chrono::system_clock::now);
    ~RotatingFileLogSink() override;
    void Write(const LogLine& line) override;
    bool IsOpen() const { return _file != nullptr; }

private:
    void Open();
    std::filesystem::path _path;
    std::uintmax_t _maxBytes;
    std::uintmax_t _written = 0;
    std::FILE* _file = nullptr;
    Clock _clock;
};

// Keeps every line in memory; tests assert on exact lines.
class MemoryLogSink final : public LogSink {
public:
    void Write(const LogLine& line) override;
    std::vector<LogLine> Lines() const;
    std::vector<std::string> Messages(LogLevel level) const;
    bool Contains(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<LogLine> _lines;
};

}  // namespace engine
