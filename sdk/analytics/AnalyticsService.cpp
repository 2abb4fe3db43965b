#include "sdk/analytics/AnalyticsService.h"

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

#include <nlohmann/json.hpp>

#include <execinfo.h>

#include <array>
#include <fstream>
#include <memory>

namespace sdk::analytics {

AnalyticsService& AnalyticsService::Shared()
{
    static AnalyticsService service;
    return service;
}

std::filesystem::path AnalyticsService::ReportFile()
{
    const std::filesystem::path folder = engine::Paths::PersistentDataPath();
    return folder.empty() ? std::filesystem::path{} : folder / FileName;
}

void AnalyticsService::ReportUnhandledException(std::string_view message)
{
    Append(nlohmann::json{{"kind", "exception"}, {"message", message}}.dump());
}

void AnalyticsService::ReportError(std::string_view condition, std::string_view stackTrace)
{
    Append(nlohmann::json{{"kind", "error"}, {"condition", condition}, {"stackTrace", stackTrace}}.dump());
}

void AnalyticsService::ReportEvent(std::string_view name, bool value)
{
    Append(nlohmann::json{{"kind", "event"}, {"name", name}, {"value", value}}.dump());
}

void AnalyticsService::Append(const std::string& line)
{
    const std::filesystem::path file = ReportFile();
    if (file.empty()) {
        return;
    }
    std::lock_guard lock(_mutex);
    std::ofstream out(file, std::ios::app);
    out << line << '\n';
    if (!out) {
        engine::Log::ErrorFormat("analytics: cannot write to {}", file.string());
    }
}

std::string CurrentStackTrace()
{
    std::array<void*, 32> frames{};
    const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames.data(), count), std::free);
    std::string trace;
    for (int i = 0; symbols != nullptr && i < count; ++i) {
        trace += symbols.get()[i];
        trace += '\n';
    }
    return trace;
}

}  // namespace sdk::analytics
