// The file a transfer writes (worker side): checks the free space before the
// first byte, creates the file exclusively, writes it whole, flushes it to
// disk and closes it. Every failure becomes the transfer's file error; a file
// that was not finished is removed when the object goes.
#pragma once

#include "engine/platform/TransferState.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class HashPipeline;

class TargetFile {
public:
    // Network reads come in pieces of a few to a few hundred kilobytes; they
    // are written (and hashed) a batch of this size at a time.
    static constexpr std::size_t kBatchSize = 1024 * 1024;

    explicit TargetFile(TransferState& state) : _state(state) {}
    ~TargetFile();
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    // False (and a "Disk full." file error) when the folder of the file has
    // less free space than `bytes`.
    bool CheckSpace(std::uint64_t bytes);
    // Makes every disk look as if it had at most `bytes` free (scripts and
    // tests of a full disk); none lifts the limit. Any thread.
    static void SetFreeSpaceLimit(std::optional<std::uint64_t> bytes);
    // False when the file cannot be created (a file error) or the transfer
    // was aborted first (no error: the caller reports the abort).
    bool Create();
    // Opens the file of a resumable transfer as it is (created when
    // missing); what it holds already counts as written. The file is then
    // kept when the transfer fails, unless Discard is called.
    bool OpenPartial();
    // Empties the file, to start it again from its first byte.
    bool Restart();
    // The file goes when this object does, also a resumable one.
    void Discard() { _isKept = false; }
    // Every byte written from now on is hashed by `pipeline`, in order,
    // off this thread.
    void SetHashPipeline(HashPipeline* pipeline) { _hashPipeline = pipeline; }
    // With the flush asked for: the write-back of new bytes still starts as
    // they come, but the only wait for the disk is the one at the end.
    void FlushOnlyAtEnd() { _isFlushedInSteps = false; }
    int Descriptor() const { return _fd; }
    // Bytes are gathered and written in large pieces; everything given is
    // in the file once Flush, WroteUpTo or Finish returned.
    bool Write(const char* data, std::size_t size);
    bool Flush();
    // Bytes in the file and in the batch not yet written.
    std::uint64_t Size() const { return _written + _pending; }
    // Bytes known to be on the disk (with the flush asked for).
    std::uint64_t FlushedBytes() const { return _flushed; }
    // The file now holds `size` bytes (written here or by an in-kernel
    // copy). With the flush asked for, it starts the write-back of new bytes
    // and waits for the write-back of what lies a few megabytes behind, so
    // that the copy moves at the disk's pace, and its progress with it,
    // instead of filling the page cache and then waiting for one long flush
    // at the end. False (and a file error) when the write-back fails.
    bool WroteUpTo(std::uint64_t size);
    // Flushes (when the transfer asks for it) and closes; the file is kept.
    bool Finish();
    // The last step of a transfer whose bytes all arrived: finishes the file
    // and records success, or the failure to finish it, or an abort that
    // came meanwhile (the file is then removed).
    void Complete();
    // Records a failure of the target's file system, from errno `code`.
    void Fail(int code, const std::string& action);

private:
    bool WriteOut(const char* data, std::size_t size);

    TransferState& _state;
    int _fd = -1;
    bool _isFinished = false;
    bool _isKept = false;
    bool _isFlushedInSteps = true;
    HashPipeline* _hashPipeline = nullptr;
    std::unique_ptr<char[]> _batch;
    std::size_t _pending = 0;
    std::uint64_t _written = 0;  // bytes in the file
    std::uint64_t _writeBackStarted = 0;
    std::uint64_t _writtenBack = 0;  // bytes whose write-back was waited for
    std::uint64_t _flushed = 0;
};

// The message of a file error: what failed, why, and "Disk full." first when
// the device or the quota has no room left.
std::string DescribeFileError(int code, const std::string& action);

}  // namespace engine
