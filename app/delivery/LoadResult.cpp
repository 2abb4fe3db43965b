/*
 * Classifies how a transfer ended in two steps that are joined by text. ErrorTextFor turns a
 * failure code into a fixed phrase, the raw loader stores that phrase as Error, and GetLoadStatus
 * later searches Error for the same phrases. A phrase changed in one of the two functions must
 * change in the other, or its failure falls through to UnknownError. Damaged files bypass the text
 * and are recognised by the failure code in Report.
 */
#include "app/delivery/LoadResult.h"

#include "engine/core/Log.h"
#include "engine/platform/WebAddress.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

namespace app {
namespace {

// An empty needle would match every text, because find returns position 0 for it.
bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> needles)
{
    return std::any_of(needles.begin(), needles.end(),
                       [&](std::string_view needle) { return text.find(needle) != std::string_view::npos; });
}

}  // namespace

std::optional<std::string> LoadResult::ErrorTextFor(engine::TransferFailure failure,
                                                    const std::optional<std::string>& platformText)
{
    using engine::TransferFailure;
    switch (failure) {
    case TransferFailure::None:
        return std::nullopt;
    case TransferFailure::Aborted:
        return "Request aborted";
    case TransferFailure::CannotResolve:
        return "Cannot resolve destination host";
    case TransferFailure::CannotConnect:
        return "Cannot connect to destination host";
    case TransferFailure::ReceiveFailed:
        return "Failed to receive data";
    case TransferFailure::NoData:
        return "Received no data in response";
    case TransferFailure::TimedOut:
        return "Request timeout";
    case TransferFailure::TlsCertificate:
        return "SSL CA certificate error";
    case TransferFailure::TlsConnection:
        return "Unable to complete SSL connection";
    // Carries no text because file errors travel as exceptions: the raw loader throws the
    // request's file error before it asks for this text.
    case TransferFailure::FileSystem:
        return std::nullopt;
    case TransferFailure::HttpStatus:
    case TransferFailure::SourceMissing:
    case TransferFailure::SourceRefused:
    case TransferFailure::BadSource:
    case TransferFailure::SourceChanged:
    case TransferFailure::SizeMismatch:
    case TransferFailure::HashMismatch:
    case TransferFailure::Other:
        break;
    }
    // Absent and empty platform texts both become "Transfer failed", so these failures have a
    // non-empty Error. With response code 0 that text matches no row in GetLoadStatus and ends as
    // UnknownError.
    return platformText && !platformText->empty() ? platformText : std::optional<std::string>("Transfer failed");
}

bool LoadResult::IsDamaged() const
{
    return Report.Failure == engine::TransferFailure::SizeMismatch ||
           Report.Failure == engine::TransferFailure::HashMismatch;
}

LoadStatus LoadResult::GetLoadStatus() const
{
    // Must come before the test for 200: a complete answer with code 200 whose hash differs would
    // otherwise count as Success.
    if (IsDamaged()) {
        engine::Log::ErrorFormat(
            "The file from {} arrived damaged ({}): expected {} bytes with SHA-256 {}, got {} bytes with SHA-256 {}",
            UrlToFile, Report.Detail, Report.ExpectedSize, Report.ExpectedSha256.empty() ? "-" : Report.ExpectedSha256,
            Report.FileSize, Report.FileSha256.empty() ? "-" : Report.FileSha256);
        return LoadStatus::FileDamaged;
    }
    if (ResponseCode == 200) {
        return LoadStatus::Success;
    }
    // The text rows apply only when no response code was recorded. Code 503 with the text "Request
    // timeout", for example, skips the whole block and ends as UnknownError at the bottom.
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
            ReportTlsFailure();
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
    // Returns without logging, unlike the fall-through below.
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

void LoadResult::ReportTlsFailure() const
{
    // Detail is preferred because Error holds only the general phrase from ErrorTextFor, while
    // Detail keeps the request's own description.
    engine::Log::ErrorFormat("TLS with {} failed: {}", engine::WebAddress::ForLog(UrlToFile),
                             Report.Detail.empty() ? Error.value_or(std::string{}) : Report.Detail);
}

void LoadResult::ReportEvent() const
{
    engine::Log::Info(Error.value_or(std::string{}));
}

}  // namespace app
