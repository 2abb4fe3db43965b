#include "app/delivery/LoadResult.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

namespace app {
namespace {

bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> needles)
{
    return std::any_of(needles.begin(), needles.end(),
                       [&](std::string_view needle) { return text.find(needle) != std::string_view::npos; });
}

}  // namespace

LoadStatus LoadResult::GetLoadStatus() const
{
    if (ResponseCode == 200) {
        return LoadStatus::Success;
    }
    if (ResponseCode == 0 && Error && !Error->empty()) {
        // Ordinal, case-sensitive substring tests; the first row that
        // matches decides.
        const std::string_view error = *Error;
        if (ContainsAny(error, {"Request aborted"})) {
            return LoadStatus::Cancel;
        }
        if (ContainsAny(error, {"Cannot resolve destination host", "Cannot connect to destination host",
                                "Failed to receive data", "Received no data in response"})) {
            ReportEvent();
            return LoadStatus::ConnectionError;
        }
        if (ContainsAny(error, {"SSL CA certificate error", "Unable to complete SSL connection"})) {
            return LoadStatus::InternalError;
        }
        if (ContainsAny(error, {"502 HTTP/1.1 502 Bad Gateway"})) {
            ReportEvent();
            return LoadStatus::InternalError;
        }
        if (ContainsAny(error, {"Request timeout"})) {
            ReportEvent();
            return LoadStatus::ConnectionError;
        }
        ReportError();
        ReportEvent();
        return LoadStatus::UnknownError;
    }
    if (ResponseCode == 404) {
        return LoadStatus::InternalError;
    }
    ReportError();
    return LoadStatus::UnknownError;
}

void LoadResult::ReportError() const
{
    engine::Log::Error(fmt::format("{} {} {}", ResponseCode, Error.value_or(std::string{}), UrlToFile));
}

void LoadResult::ReportEvent() const
{
    engine::Log::Info(Error.value_or(std::string{}));
}

}  // namespace app
