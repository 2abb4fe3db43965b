/*
 * Replaces a file in an order that keeps the old contents until the new ones are on the disk:
 * create the temporary file, write, sync, rename, then sync the folder. The single-view overload
 * wraps its argument as a one-element span, so both take the same path. The temporary name depends
 * only on the target, so writes of one target must not overlap.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

std::filesystem::path AtomicTemporaryPath(const std::filesystem::path& file)
{
    // Appending to the whole path keeps the temporary file in the target's folder, and so on the
    // same file system, which the final rename needs.
    return file.string() + ".temp";
}

bool RemoveAtomicLeftover(const std::filesystem::path& file)
{
    const std::filesystem::path temporary = AtomicTemporaryPath(file);
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(temporary, ec);
    // A directory of that name is not something a write here creates, so it is left alone.
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) {
        return false;
    }
    return std::filesystem::remove(temporary, ec);
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& error)
{
    return WriteFileAtomically(file, std::span<const std::string_view>(&bytes, 1), error);
}

bool WriteFileAtomically(const std::filesystem::path& file, std::span<const std::string_view> parts, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    const std::filesystem::path temporary = AtomicTemporaryPath(file);
    // A leftover of an interrupted write is ours to replace; a link there is
    // not followed but removed.
    std::filesystem::remove(temporary, ec);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool isOk = true;
    for (const std::string_view bytes : parts) {
        const char* data = bytes.data();
        std::size_t left = bytes.size();
        while (isOk && left > 0) {
            const ssize_t written = ::write(fd, data, left);
            if (written < 0) {
                // An interrupted write keeps isOk true and is retried from the same position;
                // another error ends this loop and keeps the remaining parts from being written.
                isOk = errno == EINTR;
                continue;
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    if (isOk && ::fsync(fd) != 0) {
        isOk = false;
    }
    if (!isOk) {
        // errno has to be read before close, which may overwrite it.
        error = std::strerror(errno);
    }
    ::close(fd);
    if (isOk) {
        // Renaming before the sync could, after a crash, leave the target's name on incomplete
        // data.
        std::filesystem::rename(temporary, file, ec);
        if (ec) {
            error = ec.message();
            isOk = false;
        }
    }
    if (isOk) {
        // The rename itself reaches the disk with the folder's entry.
        const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // The target is already replaced here, so failing to open the folder does not turn the
        // result into a failure.
        if (folderFd >= 0) {
            ::fsync(folderFd);
            ::close(folderFd);
        }
    }
    if (!isOk) {
        std::filesystem::remove(temporary, ec);
    }
    return isOk;
}

}  // namespace engine
