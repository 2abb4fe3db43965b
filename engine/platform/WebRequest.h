// The platform's web request: a GET of a URL streamed into a file. Accepts
// a local path or a file:// URL (a fast local copy), http:// and https://;
// anything else ends at once with an error text. A 304 answer to a
// conditional request (TransferSettings::requestHeaders) ends with code 304,
// its status line as the error text, and no file.
//
// The transfer runs on the platform's transfer worker. The main thread
// polls IsDone and DownloadProgress (atomics) once a frame and reads the
// results once the request is done. Releasing a running request aborts it;
// the worker finishes on its own.
#pragma once

#include "engine/platform/DownloadHandlerFile.h"
#include "engine/platform/TransferState.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {

// A request that could not be made at all (no download handler, sent twice).
class HttpRequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WebRequest {
public:
    static std::unique_ptr<WebRequest> Get(std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Url() const { return _state->url; }
    void SetDownloadHandler(const DownloadHandlerFile& handler);
    void SetSettings(const TransferSettings& settings) { _state->settings = settings; }
    // Makes a remote transfer resumable: what it fetched stays in its file
    // when it fails (not when it is aborted), with the record at `path`,
    // and a later request with the same file and record continues it.
    void SetResumeRecord(std::filesystem::path path) { _state->resumeRecordPath = std::move(path); }

    // Starts the transfer; throws HttpRequestError when it cannot start.
    void SendWebRequest();
    // Marks the transfer aborted; with the handler's removal set, its file
    // is gone when this returns and the transfer will not write it again.
    void Abort();

    bool IsSent() const { return _isSent; }
    bool IsDone() const;
    // 0 to 1; 0 while the size is unknown, 1 once done.
    float DownloadProgress() const;
    std::uint64_t DownloadedBytes() const;

    // Valid once done.
    std::int64_t ResponseCode() const;
    const std::optional<std::string>& Error() const;
    // A failure of the file system the file was written to.
    const std::optional<TransferFileError>& FileError() const;
    // How the transfer ended; Error() describes it in words.
    TransferFailure Failure() const;
    // The size and SHA-256 of the file a remote transfer wrote (the hash is
    // empty for local copies, which are not hashed).
    std::uint64_t FileSize() const;
    const std::string& FileSha256() const;
    // Bytes kept from an earlier attempt; the wait a 429 or 503 asked for.
    std::uint64_t ResumedFrom() const;
    std::optional<double> RetryAfterSeconds() const;
    // The ETag and Last-Modified headers of the answer; empty when absent.
    const std::string& ETag() const;
    const std::string& LastModified() const;

private:
    explicit WebRequest(std::string url);

    std::shared_ptr<TransferState> _state;
    bool _hasHandler = false;
    bool _isSent = false;
};

}  // namespace engine
