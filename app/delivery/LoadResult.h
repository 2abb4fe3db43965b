// What a finished file request reported: its response code, its error text
// (absent when it reported none) and the URL that was requested. The raw
// loader hands it back unjudged; GetLoadStatus classifies it.
#pragma once

#include "app/delivery/LoadStatus.h"
#include "engine/platform/TransferState.h"

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// What the transfer itself knew about its end, beyond the three values the
// classification reads: how it ended, and for a download what the file was
// meant to be and turned out to be.
struct TransferReport {
    engine::TransferFailure Failure = engine::TransferFailure::None;
    std::uint64_t ExpectedSize = 0;
    std::string ExpectedSha256;
    std::uint64_t FileSize = 0;
    std::string FileSha256;
    std::uint64_t ResumedFrom = 0;
    // The wait a 429 or 503 answer asked for, in seconds.
    std::optional<double> RetryAfterSeconds;
    // The transfer's own words for how it ended (why a file is damaged,
    // why TLS failed).
    std::string Detail;
};

class LoadResult {
public:
    LoadResult(std::int64_t responseCode, std::optional<std::string> error, std::string urlToFile,
               TransferReport report = {})
        : ResponseCode(responseCode),
          Error(std::move(error)),
          UrlToFile(std::move(urlToFile)),
          Report(std::move(report))
    {
    }

    // The error text the classification knows for a transfer that ended
    // this way; `platformText` (the transfer's own description) for the
    // ways it has no row for.
    static std::optional<std::string> ErrorTextFor(engine::TransferFailure failure,
                                                   const std::optional<std::string>& platformText);
    // True when the file arrived but its size or hash was not the one asked for.
    bool IsDamaged() const;

    // Classifies the result by a fixed table over the response code and the
    // platform's error texts, logging the failures worth a diagnostic. A
    // damaged file comes first: FileDamaged, logged with the expected and
    // the actual size and hash.
    LoadStatus GetLoadStatus() const;
    // "CODE ERROR URL" at error level; an absent error leaves two spaces.
    void ReportError() const;
    // The error text alone, at information level.
    void ReportEvent() const;
    // "TLS with ADDRESS failed: REASON" at error level, the address without
    // its user, password or query; the reason is the transfer's own words.
    void ReportTlsFailure() const;

    const std::int64_t ResponseCode;
    const std::optional<std::string> Error;
    const std::string UrlToFile;
    const TransferReport Report;
};

}  // namespace app
