// The stand-in of the analytics service: a shared instance that takes
// errors (a condition and a stack trace) and unhandled exceptions and
// appends them, one JSON object a line, to "analytics.jsonl" in the app's
// data folder. The file is bounded as the log is: past its size limit it
// rolls over to "analytics.jsonl.1", keeping one old file, and each text in
// a report is cut to a few KiB. Safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace sdk::analytics {

class AnalyticsService {
public:
    static constexpr std::string_view FileName = "analytics.jsonl";
    static constexpr std::uintmax_t DefaultMaxFileBytes = 1024 * 1024;
    static constexpr std::size_t MaxTextBytes = 4096;

    static AnalyticsService& Shared();

    void ReportUnhandledException(std::string_view message);
    void ReportError(std::string_view condition, std::string_view stackTrace);
    // A named event with one value, such as a changed privacy choice.
    void ReportEvent(std::string_view name, bool value);

    // The file reports go to: the data folder's, once the host has set it.
    static std::filesystem::path ReportFile();
    // The size past which the file rolls over (tests make it small).
    void SetMaxFileBytes(std::uintmax_t bytes);

private:
    void Append(const std::string& line);

    std::mutex _mutex;
    std::uintmax_t _maxFileBytes = DefaultMaxFileBytes;
};

// The calling thread's stack as text, for error reports.
std::string CurrentStackTrace();

}  // namespace sdk::analytics
