/*
 * Starts a transfer for one URL and lets its owner follow it. The request and the worker's job
 * share one TransferState, and the job holds its own reference, so it can outlive the request. The
 * handler must be set before SendWebRequest, which works once. From then on the worker writes the
 * results without a lock, so the getters hand out a neutral value until IsDone has seen the flag.
 */
#include "engine/platform/WebRequest.h"

#include "engine/platform/HttpTransfer.h"
#include "engine/platform/LocalFileTransfer.h"
#include "engine/platform/TransferWorker.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace engine {
namespace {

std::string SchemeOf(std::string_view url)
{
    const auto end = url.find("://");
    if (end == std::string_view::npos) {
        return {};
    }
    std::string scheme(url.substr(0, end));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

// The getters return references, so what they show before the end has to outlive the call.
const std::optional<std::string> kNoError;
const std::string kNoHash;
const std::optional<TransferFileError> kNoFileError;
const std::string kNoText;

}  // namespace

std::unique_ptr<WebRequest> WebRequest::Get(std::string url)
{
    return std::unique_ptr<WebRequest>(new WebRequest(std::move(url)));
}

WebRequest::WebRequest(std::string url) : _state(std::make_shared<TransferState>())
{
    _state->url = std::move(url);
}

WebRequest::~WebRequest()
{
    // Asks the transfer to stop and does not wait for it; the job's own reference keeps the state
    // alive until it returns.
    if (_isSent && !IsDone()) {
        Abort();
    }
}

void WebRequest::SetDownloadHandler(const DownloadHandlerFile& handler)
{
    // The job may be reading the path by now, without a lock.
    if (_isSent) {
        throw HttpRequestError("the download handler of a sent request cannot change");
    }
    _state->filePath = handler.Path();
    _state->removeFileOnAbort = handler.IsRemoveFileOnAbort();
    _hasHandler = true;
}

void WebRequest::SendWebRequest()
{
    if (_isSent) {
        throw HttpRequestError(fmt::format("the request for {} was sent already", _state->url));
    }
    if (!_hasHandler) {
        throw HttpRequestError(fmt::format("the request for {} has no download handler", _state->url));
    }
    _isSent = true;
    const std::string scheme = SchemeOf(_state->url);
    // The jobs capture this pointer and not the request, which may be destroyed while they run.
    auto state = _state;
    if (scheme == "http" || scheme == "https") {
        HttpTransfer::GlobalInit();
        TransferWorker::Shared().Run(state, [state] { HttpTransfer::Run(*state); });
        return;
    }
    if (auto path = LocalFileTransfer::PathOf(_state->url)) {
        TransferWorker::Shared().Run(state, [state, path = std::move(*path)] { LocalFileTransfer::Run(*state, path); });
        return;
    }
    // Nothing to transfer: the request ends at once, with the reason.
    _state->responseCode = 0;
    // No job was started for this request, so this thread may write the results itself; Finish
    // then publishes them. The empty URL is tested first because it has no scheme either and would
    // be called malformed.
    _state->failure = TransferFailure::BadSource;
    _state->error = _state->url.empty() ? std::string("Empty URL")
                    : scheme.empty()    ? fmt::format("Malformed URL: {}", _state->url)
                                        : fmt::format("Unsupported URL scheme: {}", scheme);
    _state->Finish();
}

void WebRequest::Abort()
{
    _state->Abort();
}

bool WebRequest::IsDone() const
{
    return _state->isDone.load(std::memory_order_acquire);
}

float WebRequest::DownloadProgress() const
{
    if (IsDone()) {
        // Once done, the byte counts no longer matter: code 200 shows as 1, any other code as 0.
        return _state->responseCode == 200 ? 1.0f : 0.0f;
    }
    const std::uint64_t total = _state->bytesTotal.load(std::memory_order_acquire);
    const std::uint64_t done = _state->bytesDone.load(std::memory_order_acquire);
    if (total == 0) {
        return 0.0f;
    }
    // The two counters are read one after the other, so the ratio is capped at 1. 512 of 2048
    // bytes give 0.25.
    return static_cast<float>(std::min(1.0, static_cast<double>(done) / static_cast<double>(total)));
}

std::uint64_t WebRequest::DownloadedBytes() const
{
    return _state->bytesDone.load(std::memory_order_acquire);
}

std::int64_t WebRequest::ResponseCode() const
{
    return IsDone() ? _state->responseCode : 0;
}

const std::optional<std::string>& WebRequest::Error() const
{
    return IsDone() ? _state->error : kNoError;
}

const std::optional<TransferFileError>& WebRequest::FileError() const
{
    return IsDone() ? _state->fileError : kNoFileError;
}

TransferFailure WebRequest::Failure() const
{
    // None also stands for a request that is still running, so it means success only together with
    // IsDone.
    return IsDone() ? _state->failure : TransferFailure::None;
}

std::uint64_t WebRequest::FileSize() const
{
    return IsDone() ? _state->fileSize : 0;
}

const std::string& WebRequest::FileSha256() const
{
    return IsDone() ? _state->sha256 : kNoHash;
}

std::uint64_t WebRequest::ResumedFrom() const
{
    return IsDone() ? _state->resumedFrom : 0;
}

std::optional<double> WebRequest::RetryAfterSeconds() const
{
    return IsDone() ? _state->retryAfterSeconds : std::nullopt;
}

const std::string& WebRequest::ETag() const
{
    return IsDone() ? _state->etag : kNoText;
}

const std::string& WebRequest::LastModified() const
{
    return IsDone() ? _state->lastModified : kNoText;
}

}  // namespace engine
