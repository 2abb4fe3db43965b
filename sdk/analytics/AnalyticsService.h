// The stand-in of the analytics service: a shared instance that takes
// errors (a condition and a stack trace) and unhandled exceptions and
// appends them, one JSON object a line, to "analytics.jsonl" in the app's
// data folder. Safe from any thread.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace sdk::analytics {

class AnalyticsService {
public:
    static constexpr std::string_view FileName = "analytics.jsonl";

    static AnalyticsService& Shared();

    void ReportUnhandledException(std::string_view message);
    void ReportError(std::string_view condition, std::string_view stackTrace);
    // A named event with one value, such as a changed privacy choice.
    void ReportEvent(std::string_view name, bool value);

    // The file reports go to: the data folder's, once the host has set it.
    static std::filesystem::path ReportFile();

private:
    void Append(const std::string& line);

    std::mutex _mutex;
};

// The calling thread's stack as text, for error reports.
std::string CurrentStackTrace();

}  // namespace sdk::analytics
