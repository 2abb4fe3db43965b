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

struct TransferSettings {
    // Longest time without a byte received (and longest time to connect)
    // before a remote request fails as timed out.
    double stallTimeoutSeconds = 30.0;
    // The file reaches the disk before the transfer reports success.
    bool flushToDisk = true;
    // Extra request headers, each "Name: value" (say, "If-None-Match: \"x\"").
    std::vector<std::string> requestHeaders;
    // A body longer than this fails the transfer ("Response larger than N
    // bytes") and leaves no file; 0 sets no bound.
    std::uint64_t maxBodyBytes = 0;
    // Asks for a compressed body (gzip, deflate) and stores it decoded.
    bool acceptCompressed = false;
};

struct TransferState {
    std::string url;
    std::filesystem::path filePath;
    bool removeFileOnAbort = true;
    TransferSettings settings;

    std::atomic<bool> isAborted{false};
    std::atomic<bool> isDone{false};
    std::atomic<std::uint64_t> bytesDone{0};
    std::atomic<std::uint64_t> bytesTotal{0};  // 0 while unknown

    // Results: written by the worker before isDone, read after it.
    std::int64_t responseCode = 0;
    std::optional<std::string> error;
    std::optional<TransferFileError> fileError;
    // The answer's validators, empty when it named none (http only).
    std::string etag;
    std::string lastModified;

    // Creates the target file exclusively (never through a link). Returns -1
    // with errno set when that fails, and -1 with errno ECANCELED when the
    // transfer was aborted first.
    int CreateFile();
    // Removes the target file if this transfer created it and it is still
    // there. Safe from either thread, any number of times.
    void RemoveFile();
    // Marks the transfer aborted and, when asked to, removes its file.
    void Abort();
    // Records the outcome (worker); the transfer is marked done once its
    // target file is settled, by Finish.
    void SetOutcome(std::int64_t code, std::optional<std::string> text);
    // Publishes the results (worker, last step).
    void Finish();

private:
    std::mutex _fileMutex;
    bool _isFileCreated = false;
    bool _isFileRemoved = false;
};

}  // namespace engine
