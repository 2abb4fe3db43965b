/*
 * Turns reports into JSON text and appends them to a file that is opened and closed again for each
 * one. The report methods build the object and pass its text to Append, which finds the file,
 * rolls it over when needed and writes. One mutex covers the size limit and the whole check,
 * rename and write. Without a data folder a report is dropped silently, while a failed open or
 * write goes to the log.
 */
#include "sdk/analytics/AnalyticsService.h"

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

#include <nlohmann/json.hpp>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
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

namespace {

// A report's text, cut on a character boundary when it is too long.
std::string Cut(std::string_view text)
{
    if (text.size() <= AnalyticsService::MaxTextBytes) {
        return std::string(text);
    }
    std::size_t cut = AnalyticsService::MaxTextBytes;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to the byte that
    // starts it. With a two-byte character at 4095 and 4096, the cut goes from 4096 to 4095 and
    // drops it whole. The ellipsis comes on top of the limit.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(text.substr(0, cut)) + "…";
}

std::string Line(const nlohmann::json& report)
{
    // The replace handler puts U+FFFD in place of invalid UTF-8; the default one would throw, and
    // messages can hold any bytes.
    return report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        // A write may take only part of the text, so the loop goes on from what was written; an
        // interrupted call is tried again.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void AnalyticsService::ReportUnhandledException(std::string_view message)
{
    Append(Line(nlohmann::json{{"kind", "exception"}, {"message", Cut(message)}}));
}

void AnalyticsService::ReportError(std::string_view condition, std::string_view stackTrace)
{
    Append(Line(nlohmann::json{{"kind", "error"}, {"condition", Cut(condition)}, {"stackTrace", Cut(stackTrace)}}));
}

void AnalyticsService::SetMaxFileBytes(std::uintmax_t bytes)
{
    std::lock_guard lock(_mutex);
    _maxFileBytes = bytes;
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
    // Appended to, never followed through a link; a file that would pass
    // its limit first rolls over, as the log does.
    struct stat info {};
    // With a limit of 1048576, a file of 1048000 bytes and a line of 600 roll over, since 1048600
    // is past it. An empty file stays, even for a line longer than the limit.
    if (::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        static_cast<std::uintmax_t>(info.st_size) + line.size() > _maxFileBytes) {
        std::error_code ec;
        // Replaces an earlier ".1" file. If the rename fails, the report is still appended to the
        // current file.
        std::filesystem::rename(file, std::filesystem::path(file.string() + ".1"), ec);
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        engine::Log::ErrorFormat("analytics: cannot write to {}: {}", file.string(), std::strerror(errno));
        return;
    }
    const bool isWritten = WriteAll(fd, line);
    ::close(fd);
    if (!isWritten) {
        engine::Log::ErrorFormat("analytics: cannot write to {}", file.string());
    }
}

std::string CurrentStackTrace()
{
    std::array<void*, 32> frames{};
    const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
    // The symbols come as one allocated block, so only the array is freed, not its strings. When
    // it is null the trace stays empty.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames.data(), count), std::free);
    std::string trace;
    for (int i = 0; symbols != nullptr && i < count; ++i) {
        trace += symbols.get()[i];
        trace += '\n';
    }
    return trace;
}

}  // namespace sdk::analytics
