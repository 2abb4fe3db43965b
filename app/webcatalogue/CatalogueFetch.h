// One GET of a catalogue file (the entry file, its signature, a shard, a
// picture) into a file of its own: bounded in size, aborted when it stalls,
// verified against the trusted certificates when they are named, and the
// file removed when the transfer fails.
#pragma once

#include "engine/platform/WebRequest.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace app::webcatalogue {

struct CatalogueFetchLimits {
    std::uint64_t maxBytes = 0;
    double stallTimeoutSeconds = 20.0;
    std::filesystem::path trustedCertificates;
};

// Sends the request; throws engine::HttpRequestError for an address that
// cannot be asked.
std::unique_ptr<engine::WebRequest> FetchToFile(const std::string& url, const std::filesystem::path& file,
                                                const CatalogueFetchLimits& limits,
                                                std::vector<std::string> headers = {});

}  // namespace app::webcatalogue
