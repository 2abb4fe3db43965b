/*
 * Renames without replacing, checks keys that name files below a folder, and reads regular files
 * within bounds. CheckRelativeKey judges only the key's text, while StaysInside resolves symbolic
 * links on the disk, so neither replaces the other. The Check functions return a reason, with an
 * empty string meaning success. Both readers open through RegularFile and then use only its
 * descriptor, so the file that was checked is the file that is read.
 */
#include "engine/platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

namespace engine {

// False means only that the target already exists; other failures throw.
bool FileSystem::RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // The kernel checks and renames in one step, so no other process can create the target in
    // between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    const int code = errno;
    if (code == EEXIST) {
        return false;
    }
    if (code != EINVAL && code != ENOSYS) {
        throw std::filesystem::filesystem_error("cannot rename", from, to,
                                                std::error_code(code, std::generic_category()));
    }
    // File systems without the no-replace rename: check, then rename.
    if (std::filesystem::exists(std::filesystem::symlink_status(to))) {
        // symlink_status does not follow links, so a dangling link also counts as an existing
        // target.
        return false;
    }
    std::filesystem::rename(from, to);
    return true;
}

std::string FileSystem::RandomFileName()
{
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per thread, seeded on first use, needs no lock.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string name(12, '.');
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Position 8 keeps its dot, giving eight characters, a dot and three more, as in
        // "k3v9x0ab.q7z". Nothing here checks that the name is free.
        if (i != 8) {
            name[i] = kLetters[pick(generator)];
        }
    }
    return name;
}

std::string FileSystem::CheckRelativeKey(std::string_view key)
{
    if (key.empty()) {
        return "the key is empty";
    }
    // System calls end a path at the first NUL, so the path opened would differ from the key
    // checked here.
    if (key.find('\0') != std::string_view::npos) {
        return "the key holds a NUL character";
    }
    if (key.front() == '/') {
        return "the key is an absolute path";
    }
    std::size_t start = 0;
    // The <= lets a trailing slash be noticed: for "a/" the second round starts at 2, equal to the
    // size, and finds an empty part. For "a/b" start goes 0, 2, 4 and the loop ends.
    while (start <= key.size()) {
        const std::size_t end = std::min(key.find('/', start), key.size());
        const std::string_view part = key.substr(start, end - start);
        if (part.empty()) {
            return "the key has an empty part";
        }
        if (part == "." || part == "..") {
            return "the key leaves its folder";
        }
        start = end + 1;
    }
    return {};
}

bool FileSystem::StaysInside(const std::filesystem::path& folder, std::string_view key)
{
    std::error_code ec;
    const auto base = std::filesystem::weakly_canonical(folder, ec);
    if (ec) {
        return false;
    }
    // Links are resolved in the part of the path that exists and the rest is only normalised, so
    // the key may name a file not yet made.
    const auto full = std::filesystem::weakly_canonical(folder / std::filesystem::path(key), ec);
    if (ec) {
        return false;
    }
    std::string prefix = base.string();
    // The prefix must end in exactly one slash: "/data/" does not match "/data2/x", as "/data"
    // would. The root is already a slash and gets no second one.
    while (prefix.size() > 1 && prefix.back() == '/') {
        prefix.pop_back();
    }
    if (prefix != "/") {
        prefix += '/';
    }
    const std::string path = full.string();
    // The path must be longer than the prefix, so the folder itself does not count as inside.
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace engine

namespace engine {

std::string FileSystem::CheckWritableFolder(const std::filesystem::path& folder)
{
    // Making a file takes writing and searching the folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return std::strerror(errno);
    }
    return {};
}

// Uses a larger unit only when it divides evenly, so the text stays exact: 2048 gives "2 KiB",
// 1536 gives "1536 bytes". The lower bounds keep 0 from becoming "0 MiB".
std::string FileSystem::SizeText(std::uintmax_t bytes)
{
    constexpr std::uintmax_t kKiB = 1024;
    if (bytes >= kKiB * kKiB && bytes % (kKiB * kKiB) == 0) {
        return std::to_string(bytes / (kKiB * kKiB)) + " MiB";
    }
    if (bytes >= kKiB && bytes % kKiB == 0) {
        return std::to_string(bytes / kKiB) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

namespace {

// An open regular file, closed when it goes.
class RegularFile {
public:
    // Non-blocking, so that opening a FIFO returns at once; the type is
    // checked on what was opened, so nothing can be swapped in between.
    RegularFile(const std::filesystem::path& file, std::string& error)
        : _fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY))
    {
        if (_fd < 0 || ::fstat(_fd, &_info) != 0) {
            error = std::strerror(errno);
        } else if (!S_ISREG(_info.st_mode)) {
            error = "not a regular file";
        } else {
            _isOpen = true;
        }
    }
    ~RegularFile()
    {
        // Tests the descriptor rather than _isOpen, because a file refused for its type was opened
        // too and must be closed.
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    // A copy would close the same descriptor twice.
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool IsOpen() const { return _isOpen; }
    int Fd() const { return _fd; }
    // The size when the file was opened, meaningful only if IsOpen; the file may change
    // afterwards.
    std::uintmax_t Size() const { return static_cast<std::uintmax_t>(_info.st_size); }

private:
    int _fd = -1;
    struct stat _info {};
    bool _isOpen = false;
};

}  // namespace

// Returns exactly the requested length or nothing, never a shorter part.
std::optional<std::string> FileSystem::ReadRegularFilePart(const std::filesystem::path& file, std::uintmax_t offset,
                                                           std::size_t length, std::string& error)
{
    const RegularFile opened(file, error);
    if (!opened.IsOpen()) {
        return std::nullopt;
    }
    // Subtracting after the first test avoids the overflow that offset + length could have. With
    // size 100, offset 90 and length 20, 20 exceeds the remaining 10 and is refused.
    if (offset > opened.Size() || length > opened.Size() - offset) {
        error = "shorter than expected (" + std::to_string(opened.Size()) + " bytes)";
        return std::nullopt;
    }
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        // pread may return fewer bytes than asked, so both the position and the remaining length
        // move on with done.
        const ssize_t n = ::pread(opened.Fd(), bytes.data() + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "shorter than expected (it shrank while it was read)";
            return std::nullopt;
        }
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

// Reads whatever the file holds up to maxBytes. Unlike the part reader, it accepts a file that
// shrinks meanwhile and returns the shorter contents.
std::optional<std::string> FileSystem::ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                                       std::string& error)
{
    const RegularFile opened(file, error);
    if (!opened.IsOpen()) {
        return std::nullopt;
    }
    const int fd = opened.Fd();
    const std::uintmax_t size = opened.Size();
    const std::string tooLarge = "larger than " + SizeText(maxBytes);
    if (size > maxBytes) {
        error = tooLarge;
        return std::nullopt;
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    // One byte past the bound shows a file that grew while it was read.
    char extra = 0;
    while (true) {
        // While the buffer has room, reads fill it; once it is full, a one-byte read into extra
        // looks for the end. An unchanging 5-byte file typically takes a read of 5 and then one of
        // 0, which ends the loop.
        char* into = done < bytes.size() ? bytes.data() + done : &extra;
        const std::size_t room = done < bytes.size() ? bytes.size() - done : 1;
        const ssize_t n = ::read(fd, into, room);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        if (done >= bytes.size()) {
            // The buffer is full and another byte arrived, so a buffer already at the limit means
            // the file exceeds it.
            if (bytes.size() >= maxBytes) {
                error = tooLarge;
                return std::nullopt;
            }
            bytes.push_back(extra);
            // Keeping done equal to the new size makes the next read probe for one more byte
            // again.
            done = bytes.size();
            continue;
        }
        done += static_cast<std::size_t>(n);
    }
    // If the file shrank, this cuts off the zero bytes that were never filled.
    bytes.resize(done);
    return bytes;
}

}  // namespace engine
