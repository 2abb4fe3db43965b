/*
 * Keeps the file and the flags of one transfer consistent between the worker and whoever aborts
 * it. Creating, opening and removing the file and raising the abort flag happen under one lock, so
 * no file is created after an abort, and only a file this transfer opened is unlinked, once at
 * most.
 */
#include "engine/platform/TransferState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace engine {

int TransferState::CreateFile()
{
    std::lock_guard lock(_fileMutex);
    if (isAborted.load(std::memory_order_acquire)) {
        errno = ECANCELED;
        return -1;
    }
    // O_EXCL makes an existing file an error, and the created flag then stays false, so RemoveFile
    // leaves that file alone.
    const int fd = ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
        _isFileCreated = true;
    }
    return fd;
}

int TransferState::OpenPartialFile()
{
    std::lock_guard lock(_fileMutex);
    if (isAborted.load(std::memory_order_acquire)) {
        errno = ECANCELED;
        return -1;
    }
    const int fd = ::open(filePath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
        ::close(fd);
        errno = EEXIST;
        return -1;
    }
    _isFileCreated = true;
    return fd;
}

void TransferState::RemoveFile()
{
    std::lock_guard lock(_fileMutex);
    if (_isFileCreated && !_isFileRemoved) {
        ::unlink(filePath.c_str());
        _isFileRemoved = true;
    }
}

void TransferState::Abort()
{
    // Under the file lock, so that a worker about to create the file sees
    // the flag and does not.
    {
        std::lock_guard lock(_fileMutex);
        isAborted.store(true, std::memory_order_release);
    }
    if (removeFileOnAbort) {
        RemoveFile();
    }
}

void TransferState::AbortForShutdown()
{
    std::lock_guard lock(_fileMutex);
    // Set before isAborted: a thread that sees the abort with an acquire load can also see that it
    // is a shutdown, which lets TargetFile keep a partial file.
    _isShuttingDown.store(true, std::memory_order_release);
    isAborted.store(true, std::memory_order_release);
    const bool keep = !resumeRecordPath.empty();
    if (removeFileOnAbort && !keep && _isFileCreated && !_isFileRemoved) {
        ::unlink(filePath.c_str());
        _isFileRemoved = true;
    }
}

void TransferState::SetOutcome(std::int64_t code, TransferFailure kind, std::optional<std::string> text)
{
    responseCode = code;
    failure = kind;
    error = std::move(text);
}

void TransferState::Finish()
{
    // Belongs after SetOutcome: the release store publishes the outcome to a thread that reads
    // isDone with acquire.
    isDone.store(true, std::memory_order_release);
}

}  // namespace engine
