// What one transfer shares between the main thread, which polls it, and the
// worker thread, which moves the bytes. The worker writes the results before
// it sets `isDone` (release); the main thread reads them only after it has
// seen `isDone` (acquire). Progress and the abort flag are atomics.
//
// The temporary file the transfer writes is created and removed only under
// `fileMutex`, so that an abort from the main thread and the worker cannot
// both remove it, and the worker never creates it once an abort was asked.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace engine {

// A failure of the local file system while the target was written: the
// transfer's caller raises it as a file-system failure, not as an error text.
struct TransferFileError {
    std::error_code code;
    std::string message;
    std::filesystem::path path;
};

// How a transfer ended, for the code that started it. The texts of the
// transfer are diagnostics; callers decide by this value.
enum class TransferFailure {
    None,            // every byte arrived (and checked out, when asked to)
    Aborted,         // the caller aborted it
    CannotResolve,   // the host name did not resolve
    CannotConnect,   // no connection to the host
    ReceiveFailed,   // the connection broke during the answer
    NoData,          // the server closed without an answer
    TimedOut,        // too slow (see TransferSettings) or no answer in time
    TlsCertificate,  // the server's certificate did not verify
    TlsConnection,   // no TLS session could be set up
    HttpStatus,      // the server answered with a status other than 200 (or 206 to a range)
    SourceMissing,   // a local source that does not exist
    SourceRefused,   // a local source that may not be read
    BadSource,       // not a URL this transfer takes, or not a regular file
    SourceChanged,   // a local source that changed while it was copied
    SizeMismatch,    // the file's size is not the one it was announced with
    HashMismatch,    // the file's SHA-256 is not the expected one
    FileSystem,      // writing the target failed (see fileError)
    Other,
};

struct TransferSettings {
    // A remote transfer that moves fewer than `stallBytesPerSecond` bytes a
    // second over `stallTimeoutSeconds` (or connects no faster) fails as
    // timed out.
    double stallTimeoutSeconds = 30.0;
    double stallBytesPerSecond = 1024.0;
    // The file reaches the disk before the transfer reports success.
    bool flushToDisk = true;
    // Plain http:// is refused (also as a redirect) unless allowed.
    bool allowPlainHttp = true;
    // What the file must be; checked (remote transfers) before the
    // transfer reports success. A size of 0 and an empty hash check nothing.
    std::uint64_t expectedSize = 0;
    std::string expectedSha256;  // lowercase hex
    // A remote transfer hashes what it writes (needed when a hash is
    // expected; otherwise only for the log).
    bool hashFile = true;
    // Extra request headers, each "Name: value" (say, "If-None-Match: \"x\"").
    std::vector<std::string> requestHeaders;
    // A body longer than this fails the transfer ("Response larger than N
    // bytes") and leaves no file; 0 sets no bound.
    std::uint64_t maxBodyBytes = 0;
    // Asks for a compressed body (gzip, deflate) and stores it decoded.
    bool acceptCompressed = false;
    // A PEM file of the certificate authorities that https trusts instead
    // of the system's (a local test server's own); empty: the system's.
    // The server's certificate and name are verified either way.
    std::filesystem::path trustedCertificates;
};

struct TransferState {
    std::string url;
    std::filesystem::path filePath;
    bool removeFileOnAbort = true;
    // Where a remote transfer keeps what it needs to resume (see
    // ResumeRecord.h); empty: the transfer starts from nothing and its file
    // is removed when it fails.
    std::filesystem::path resumeRecordPath;
    TransferSettings settings;

    std::atomic<bool> isAborted{false};
    std::atomic<bool> isDone{false};
    std::atomic<std::uint64_t> bytesDone{0};
    std::atomic<std::uint64_t> bytesTotal{0};  // 0 while unknown

    // Results: written by the worker before isDone, read after it.
    std::int64_t responseCode = 0;
    std::optional<std::string> error;
    std::optional<TransferFileError> fileError;
    TransferFailure failure = TransferFailure::None;
    // What the file turned out to be, when the transfer hashed it.
    std::string sha256;
    std::uint64_t fileSize = 0;
    // Bytes a resumed transfer kept from an earlier attempt.
    std::uint64_t resumedFrom = 0;
    // The wait a 429 or 503 answer asked for.
    std::optional<double> retryAfterSeconds;
    // The answer's validators, empty when it named none (http only).
    std::string etag;
    std::string lastModified;

    // Creates the target file exclusively (never through a link). Returns -1
    // with errno set when that fails, and -1 with errno ECANCELED when the
    // transfer was aborted first.
    int CreateFile();
    // Opens the target of a resumable transfer, created if missing, never
    // through a link, and only when it is a regular file of one name.
    int OpenPartialFile();
    // Removes the target file if this transfer created it and it is still
    // there. Safe from either thread, any number of times.
    void RemoveFile();
    // Marks the transfer aborted and, when asked to, removes its file.
    void Abort();
    // Aborts because the program ends: a resumable transfer keeps what it
    // has, for the next run.
    void AbortForShutdown();
    bool IsShuttingDown() const { return _isShuttingDown.load(std::memory_order_acquire); }
    // Records the outcome (worker); the transfer is marked done once its
    // target file is settled, by Finish.
    void SetOutcome(std::int64_t code, TransferFailure kind, std::optional<std::string> text);
    // Publishes the results (worker, last step).
    void Finish();

private:
    std::atomic<bool> _isShuttingDown{false};
    std::mutex _fileMutex;
    bool _isFileCreated = false;
    bool _isFileRemoved = false;
};

}  // namespace engine
