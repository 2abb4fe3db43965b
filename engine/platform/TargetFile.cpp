#include "engine/platform/TargetFile.h"

#include "engine/core/Log.h"
#include "engine/platform/HashPipeline.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

namespace engine {
namespace {

// Write-back of the new bytes starts every step, and the copy then waits
// until what lies more than the lag behind has reached the disk: the disk
// stays busy, the copy (and its progress) moves at the disk's pace, and the
// final flush has at most the lag left to write (a single flush at the end
// of a large file would stall progress for seconds). Waiting on the
// write-back of data commits no journal, unlike a flush every few
// megabytes, which cost a good part of the throughput.
constexpr std::uint64_t kWriteBackStep = 2 * 1024 * 1024;
constexpr std::uint64_t kWriteBackLag = 16 * 1024 * 1024;

}  // namespace

std::string DescribeFileError(int code, const std::string& action)
{
    const bool isFull = code == ENOSPC || code == EDQUOT;
    return fmt::format("{}{}: {}", isFull ? "Disk full. " : "", action, std::strerror(code));
}

TargetFile::~TargetFile()
{
    const bool isUserAbort = _state.isAborted.load(std::memory_order_acquire) && !_state.IsShuttingDown();
    const bool isKept = !_isFinished && _isKept && !isUserAbort;
    if (_fd >= 0) {
        if (isKept) {
            // What arrived stays for the next attempt.
            Flush();
        }
        ::close(_fd);
    }
    if (!_isFinished && !isKept) {
        _state.RemoveFile();
    }
}

void TargetFile::Fail(int code, const std::string& action)
{
    if (!_state.fileError) {
        _state.fileError = TransferFileError{std::error_code(code, std::generic_category()),
                                             DescribeFileError(code, action), _state.filePath};
    }
}

namespace {
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
// Written by the main thread, read by transfer workers.
std::atomic<std::uint64_t> freeSpaceLimit{kNoLimit};
}  // namespace

void TargetFile::SetFreeSpaceLimit(std::optional<std::uint64_t> bytes)
{
    freeSpaceLimit.store(bytes.value_or(kNoLimit));
}

bool TargetFile::CheckSpace(std::uint64_t bytes)
{
    const auto folder = _state.filePath.parent_path();
    struct statvfs info {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &info) != 0) {
        // The folder's own failure shows when the file is created.
        return true;
    }
    const std::uint64_t available =
        std::min(static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize, freeSpaceLimit.load());
    if (bytes <= available) {
        return true;
    }
    Log::ErrorFormat("Disk full. {} needs {} bytes, {} bytes are free in {}", _state.filePath.filename().string(),
                     bytes, available, folder.string());
    Fail(ENOSPC, fmt::format("Cannot write {} ({} bytes needed, {} free)", _state.filePath.string(), bytes, available));
    return false;
}

bool TargetFile::Create()
{
    _fd = _state.CreateFile();
    if (_fd >= 0) {
        return true;
    }
    if (errno != ECANCELED) {
        Fail(errno, fmt::format("Cannot create {}", _state.filePath.string()));
    }
    return false;
}

bool TargetFile::OpenPartial()
{
    _fd = _state.OpenPartialFile();
    if (_fd < 0) {
        if (errno != ECANCELED) {
            Fail(errno, fmt::format("Cannot open {}", _state.filePath.string()));
        }
        return false;
    }
    _isKept = true;
    const off_t end = ::lseek(_fd, 0, SEEK_END);
    if (end < 0) {
        Fail(errno, fmt::format("Cannot read {}", _state.filePath.string()));
        return false;
    }
    _written = static_cast<std::uint64_t>(end);
    _writeBackStarted = _written;
    _writtenBack = _written;
    _flushed = _written;
    return true;
}

bool TargetFile::Restart()
{
    _pending = 0;
    if (::ftruncate(_fd, 0) != 0 || ::lseek(_fd, 0, SEEK_SET) != 0) {
        Fail(errno, fmt::format("Cannot empty {}", _state.filePath.string()));
        return false;
    }
    _written = 0;
    _writeBackStarted = 0;
    _writtenBack = 0;
    _flushed = 0;
    return true;
}

bool TargetFile::Write(const char* data, std::size_t size)
{
    if (_pending == 0 && size >= kBatchSize && _hashPipeline == nullptr) {
        return WriteOut(data, size);
    }
    while (size > 0) {
        if (!_batch) {
            _batch = _hashPipeline != nullptr ? _hashPipeline->Take() : std::make_unique<char[]>(kBatchSize);
        }
        const std::size_t take = std::min(size, kBatchSize - _pending);
        std::memcpy(_batch.get() + _pending, data, take);
        _pending += take;
        data += take;
        size -= take;
        if (_pending == kBatchSize && !Flush()) {
            return false;
        }
    }
    return true;
}

bool TargetFile::Flush()
{
    if (_pending == 0) {
        return true;
    }
    const std::size_t pending = _pending;
    _pending = 0;
    if (!WriteOut(_batch.get(), pending)) {
        return false;
    }
    if (_hashPipeline != nullptr) {
        _hashPipeline->Hash(std::move(_batch), pending);
    }
    return true;
}

bool TargetFile::WriteOut(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(_fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(errno, fmt::format("Cannot write {}", _state.filePath.string()));
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        if (!WroteUpTo(_written + static_cast<std::uint64_t>(written))) {
            return false;
        }
    }
    return true;
}

bool TargetFile::WroteUpTo(std::uint64_t size)
{
    _written = size;
    if (!_state.settings.flushToDisk || _fd < 0) {
        return true;
    }
    // The write-back of each step starts at once, without waiting for it.
    if (_written - _writeBackStarted < kWriteBackStep) {
        return true;
    }
    ::sync_file_range(_fd, static_cast<off_t>(_writeBackStarted), static_cast<off_t>(_written - _writeBackStarted),
                      SYNC_FILE_RANGE_WRITE);
    _writeBackStarted = _written;
    if (_isFlushedInSteps && _written - _writtenBack > kWriteBackLag) {
        const std::uint64_t upTo = _written - kWriteBackLag;
        if (::sync_file_range(_fd, static_cast<off_t>(_writtenBack), static_cast<off_t>(upTo - _writtenBack),
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) != 0) {
            Fail(errno, fmt::format("Cannot flush {}", _state.filePath.string()));
            return false;
        }
        _writtenBack = upTo;
    }
    return true;
}

void TargetFile::Complete()
{
    if (!Finish()) {
        _state.SetOutcome(0, TransferFailure::FileSystem, std::nullopt);
        return;
    }
    if (_state.isAborted.load(std::memory_order_acquire)) {
        _state.RemoveFile();
        _state.SetOutcome(0, TransferFailure::Aborted, "Request aborted");
        return;
    }
    _state.SetOutcome(200, TransferFailure::None, std::nullopt);
}

bool TargetFile::Finish()
{
    if (!Flush()) {
        return false;
    }
    // Delayed allocation can report a full disk only here, at the flush or
    // the close: both count as failures of the write.
    if (_state.settings.flushToDisk && ::fdatasync(_fd) != 0) {
        Fail(errno, fmt::format("Cannot flush {}", _state.filePath.string()));
        return false;
    }
    const int fd = _fd;
    _fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        Fail(errno, fmt::format("Cannot close {}", _state.filePath.string()));
        return false;
    }
    _isFinished = true;
    return true;
}

}  // namespace engine
