/*
 * Turns each log call into one line and hands it, in the caller's thread, to every registered
 * sink. The Info, Error and Exception calls all end in Log::Write, which holds one process-wide
 * mutex while the sinks run, so lines reach every sink in the same order. The same mutex guards
 * changes to the sink list. The file sink tracks its size across writes to decide when to roll
 * over, and the memory sink has a second lock for its readers.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <typeinfo>
#include <utility>

#include <cxxabi.h>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
};

LogState& State()
{
    // Built on first use, so logging also works from the static initialisers of other source
    // files.
    static LogState state;
    return state;
}

}  // namespace

std::string LogTimestamp(std::chrono::system_clock::time_point time)
{
    // The remainder within the second: 1250 ms since the epoch gives 250 here and second 1 below.
    // Before 1970 it can be negative, which prints as 000.
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(milliseconds < 0 ? 0 : milliseconds));
}

std::string ExceptionTypeName(const std::exception& error)
{
    // Through the reference, typeid yields the thrown object's dynamic type, not std::exception.
    const char* mangled = typeid(error).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

std::string_view ToString(LogLevel level)
{
    switch (level) {
    case LogLevel::Information:
        return "info";
    case LogLevel::Error:
        return "error";
    case LogLevel::Exception:
        return "exception";
    }
    return "unknown";
}

void Log::Write(LogLevel level, std::string_view message)
{
    LogState& state = State();
    const LogLine line{level, std::string(message)};
    // The mutex is not recursive: a sink that logs or changes the sink list from its Write would
    // deadlock.
    std::lock_guard lock(state.mutex);
    for (const auto& sink : state.sinks) {
        sink->Write(line);
    }
}

void Log::Info(std::string_view message)
{
    Write(LogLevel::Information, message);
}
void Log::Error(std::string_view message)
{
    Write(LogLevel::Error, message);
}

void Log::Exception(std::string_view type, std::string_view message, std::string_view trace)
{
    std::string text = fmt::format("{}: {}", type, message);
    if (!trace.empty()) {
        text += "\n";
        text += trace;
    }
    Write(LogLevel::Exception, text);
}

void Log::Exception(const std::exception& error)
{
    Exception(ExceptionTypeName(error), error.what());
}

void Log::Exception(std::exception_ptr error)
{
    try {
        // The pointer must not be null; rethrowing is the only way to reach the exception's type.
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        Exception(e);
    } catch (...) {
        Exception("unknown", "a non-standard exception");
    }
}

void Log::AddSink(std::shared_ptr<LogSink> sink)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Removes every entry for this sink, since AddSink accepts duplicates; an unregistered sink
    // changes nothing.
    std::erase(state.sinks, sink);
}

void Log::ClearSinks()
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.clear();
}

void StderrLogSink::Write(const LogLine& line)
{
    const std::string_view level = ToString(line.level);
    std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(level.size()), level.data(), line.message.c_str());
}

RotatingFileLogSink::RotatingFileLogSink(std::filesystem::path path, std::uintmax_t maxBytes, Clock clock)
    : _path(std::move(path)), _maxBytes(maxBytes), _clock(std::move(clock))
{
    Open();
}

RotatingFileLogSink::~RotatingFileLogSink()
{
    if (_file != nullptr) {
        std::fclose(_file);
    }
}

void RotatingFileLogSink::Open()
{
    std::error_code ec;
    std::filesystem::create_directories(_path.parent_path(), ec);
    // Close-on-exec: a program the app starts does not inherit the log.
    _file = std::fopen(_path.c_str(), "abe");
    // The file is opened for appending, so text from earlier runs counts towards the limit.
    _written = _file != nullptr ? std::filesystem::file_size(_path, ec) : 0;
    if (ec) {
        // On failure file_size returns the largest integer, which would upset the limit check.
        _written = 0;
    }
}

void RotatingFileLogSink::Write(const LogLine& line)
{
    if (_file == nullptr) {
        return;
    }
    const std::string text = fmt::format("{} [{}] {}\n", LogTimestamp(_clock()), ToString(line.level), line.message);
    // With a limit of 100 and 90 bytes written, a 20-byte line rolls over first. An empty file
    // takes a line of any length, so an oversized one is still logged.
    if (_written + text.size() > _maxBytes && _written > 0) {
        std::fclose(_file);
        _file = nullptr;
        std::error_code ec;
        std::filesystem::path old = _path;
        old += ".1";
        // Replaces an earlier ".1". If it fails, Open continues the same file and the next write
        // tries again.
        std::filesystem::rename(_path, old, ec);
        Open();
        if (_file == nullptr) {
            return;
        }
    }
    std::fwrite(text.data(), 1, text.size(), _file);
    // Hands the line to the system at once, so it survives a crash of the process.
    std::fflush(_file);
    _written += text.size();
}

void MemoryLogSink::Write(const LogLine& line)
{
    // Needed although Log::Write holds its own lock: the reading methods run outside that one.
    std::lock_guard lock(_mutex);
    _lines.push_back(line);
}

std::vector<LogLine> MemoryLogSink::Lines() const
{
    std::lock_guard lock(_mutex);
    return _lines;
}

std::vector<std::string> MemoryLogSink::Messages(LogLevel level) const
{
    std::lock_guard lock(_mutex);
    std::vector<std::string> result;
    for (const auto& line : _lines) {
        if (line.level == level) {
            result.push_back(line.message);
        }
    }
    return result;
}

bool MemoryLogSink::Contains(std::string_view text) const
{
    std::lock_guard lock(_mutex);
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& line) { return line.message.find(text) != std::string::npos; });
}

void MemoryLogSink::Clear()
{
    std::lock_guard lock(_mutex);
    _lines.clear();
}

}  // namespace engine
