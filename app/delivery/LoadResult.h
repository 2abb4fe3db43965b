// What a finished file request reported: its response code, its error text
// (absent when it reported none) and the URL that was requested. The raw
// loader hands it back unjudged; GetLoadStatus classifies it.
#pragma once

#include "app/delivery/LoadStatus.h"

#include <cstdint>
#include <optional>
#include <string>

namespace app {

class LoadResult {
public:
    LoadResult(std::int64_t responseCode, std::optional<std::string> error, std::string urlToFile)
        : ResponseCode(responseCode), Error(std::move(error)), UrlToFile(std::move(urlToFile))
    {
    }

    // Classifies the result by a fixed table over the response code and the
    // platform's error texts, logging the failures worth a diagnostic.
    LoadStatus GetLoadStatus() const;
    // "CODE ERROR URL" at error level; an absent error leaves two spaces.
    void ReportError() const;
    // The error text alone, at information level.
    void ReportEvent() const;

    const std::int64_t ResponseCode;
    const std::optional<std::string> Error;
    const std::string UrlToFile;
};

}  // namespace app
