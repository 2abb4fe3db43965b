/*
 * Builds one GET that puts its body in a file, with the caller's bounds on size and stall time set
 * on it, and hands back the request already sent.
 */
#include "app/webcatalogue/CatalogueFetch.h"

#include "engine/platform/DownloadHandlerFile.h"

namespace app::webcatalogue {

std::unique_ptr<engine::WebRequest> FetchToFile(const std::string& url, const std::filesystem::path& file,
                                                const CatalogueFetchLimits& limits, std::vector<std::string> headers)
{
    auto request = engine::WebRequest::Get(url);
    engine::DownloadHandlerFile handler(file);
    handler.SetRemoveFileOnAbort(true);
    request->SetDownloadHandler(handler);
    engine::TransferSettings settings;
    settings.stallTimeoutSeconds = limits.stallTimeoutSeconds;
    settings.maxBodyBytes = limits.maxBytes;
    settings.acceptCompressed = true;
    settings.trustedCertificates = limits.trustedCertificates;
    settings.requestHeaders = std::move(headers);
    request->SetSettings(settings);
    // Handler and settings are set before this, so the transfer starts with its target and bounds
    // in place.
    request->SendWebRequest();
    return request;
}

}  // namespace app::webcatalogue
