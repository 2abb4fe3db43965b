#include "engine/platform/LocalFileTransfer.h"

#include "engine/platform/TargetFile.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

namespace engine {
namespace {

// Small enough that a chunk takes well under a frame even on a slow disk,
// large enough that the per-call cost does not show in the throughput.
constexpr std::size_t kChunk = 2 * 1024 * 1024;
// Half of kChunk, so the read/write loop needs at least two passes, and publishes progress twice,
// for what the in-kernel calls may move in one.
constexpr std::size_t kBufferSize = 1024 * 1024;

// Owns the source descriptor, so that each early return in Copy closes it. Copying is deleted
// because two owners would close the same number twice, and the second close could hit a file
// opened in between.
class SourceFile {
public:
    explicit SourceFile(int fd) : _fd(fd) {}
    ~SourceFile()
    {
        // A failed open leaves a negative descriptor here, and there is nothing to close.
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;
    int Descriptor() const { return _fd; }

private:
    int _fd;
};

// Gives 0 to 15 for a hexadecimal digit of either case and -1 for any other character, which
// PercentDecode takes as a bad escape.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Replaces each %XX by its byte and copies the rest as it is, '+' included. One bad escape refuses
// the whole text, so a path is never half decoded.
std::optional<std::string> PercentDecode(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            result += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it, while
        // "%41" has size 3 and passes.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0)) {
            return std::nullopt;  // a bad escape, or a NUL in the path
        }
        // "%20" gives 2 * 16 + 0 = 32, a space. The two digits are skipped here and the percent
        // sign by the loop's own step.
        result += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return result;
}

// Unsupported sends Copy on to the next way of copying; the other values end the copy. Done means
// that the loop ended without an error, not that all bytes arrived, so Copy still compares the
// counts.
enum class CopyEnd { Done, Aborted, ReadFailed, WriteFailed, Unsupported };

// One way of moving bytes from source to target; returns what ended it.
// `copied` counts the bytes moved so far.
CopyEnd CopyWith(int method, int in, TargetFile& target, std::uint64_t size, std::uint64_t& copied,
                 TransferState& state, std::unique_ptr<char[]>& buffer, int& failure)
{
    const int out = target.Descriptor();
    // The bound is the size taken when the source was opened, so bytes appended to the source
    // during the copy are left out. An empty source skips the loop and is Done at once.
    while (copied < size) {
        // Looked at once before each chunk, so an abort waits for one chunk at most.
        if (state.isAborted.load(std::memory_order_acquire)) {
            return CopyEnd::Aborted;
        }
        // The minimum is taken in 64 bits before the cast, so a large remainder cannot be cut
        // where size_t is narrower. A source of 5 MiB asks for 2, 2 and then 1 MiB if each call
        // moves all it is asked for.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - copied));
        ssize_t moved = 0;
        // Null offsets make the call use and advance the offsets of both descriptors. The fallback
        // depends on this, since sendfile and read/write go on from the same offsets.
        if (method == 0) {
            moved = ::copy_file_range(in, nullptr, out, nullptr, want, 0);
        } else if (method == 1) {
            moved = ::sendfile(out, in, nullptr, want);
        } else {
            // Allocated only when the last way is reached, then kept by the caller for all further
            // passes.
            if (!buffer) {
                buffer = std::make_unique<char[]>(kBufferSize);
            }
            moved = ::read(in, buffer.get(), std::min(want, kBufferSize));
            if (moved > 0) {
                std::size_t left = static_cast<std::size_t>(moved);
                const char* data = buffer.get();
                // A write may take fewer bytes than offered. The rest must go out before the next
                // read refills the buffer, or those bytes would be lost.
                while (left > 0) {
                    const ssize_t written = ::write(out, data, left);
                    if (written < 0 && errno == EINTR) {
                        continue;
                    }
                    if (written < 0) {
                        failure = errno;
                        return CopyEnd::WriteFailed;
                    }
                    data += written;
                    left -= static_cast<std::size_t>(written);
                }
            } else if (moved < 0) {
                failure = errno;
                if (failure == EINTR) {
                    continue;
                }
                return CopyEnd::ReadFailed;
            }
        }
        // Only the in-kernel calls get here with a negative result; the read/write branch has
        // already returned or gone round again.
        if (moved < 0) {
            failure = errno;
            if (failure == EINTR) {
                continue;
            }
            // Nothing moved yet by this method: the kernel or the file
            // systems do not support it, and the next one takes over.
            if (failure == EXDEV || failure == EINVAL || failure == ENOSYS || failure == EOPNOTSUPP) {
                return CopyEnd::Unsupported;
            }
            // An in-kernel call reports one error for both ends. These two are charged to the
            // source, and what is left to the target.
            if (failure == EIO || failure == EISDIR) {
                return CopyEnd::ReadFailed;
            }
            return CopyEnd::WriteFailed;
        }
        if (moved == 0) {
            break;  // the source ended early
        }
        copied += static_cast<std::uint64_t>(moved);
        // The target accepts the new total before bytesDone shows it, so a reader of the progress
        // never sees bytes that the target has refused.
        if (!target.WroteUpTo(copied)) {
            return CopyEnd::WriteFailed;  // the target recorded why
        }
        state.bytesDone.store(copied, std::memory_order_release);
    }
    return CopyEnd::Done;
}

}  // namespace

std::optional<std::string> LocalFileTransfer::PathOf(std::string_view url)
{
    constexpr std::string_view kScheme = "file://";
    // The scheme matches in any case: only the characters of the URL are lowered, as kScheme is
    // lower case already.
    if (url.size() >= kScheme.size() && std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char a, char b) {
            return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
        })) {
        std::string_view rest = url.substr(kScheme.size());
        const auto slash = rest.find('/');
        if (slash == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") {
            return std::nullopt;
        }
        return PercentDecode(rest.substr(slash));
    }
    // Any other scheme is refused, and so is a NUL, which would cut the path short once it is
    // passed on as a C string. A plain path is not decoded, so a '%' in a file name keeps its
    // meaning.
    if (url.empty() || url.find("://") != std::string_view::npos || url.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(url);
}

namespace {

// Each way out but the last stores an outcome first. The target is created only after the source
// has passed its checks, so a missing or unsuitable source leads to no target file.
void Copy(TransferState& state, const std::string& sourcePath)
{
    // Non-blocking: opening a FIFO (or a device) must not wait for a writer.
    // What opened is checked to be a regular file before a byte is read.
    SourceFile source(::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (source.Descriptor() < 0) {
        // Saved before anything else runs, because formatting the message may change errno.
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR) {
            state.SetOutcome(404, TransferFailure::SourceMissing, fmt::format("Source file not found: {}", sourcePath));
        } else if (code == EACCES || code == EPERM) {
            state.SetOutcome(403, TransferFailure::SourceRefused,
                             fmt::format("Source file not readable: {}: {}", sourcePath, std::strerror(code)));
        } else {
            state.SetOutcome(0, TransferFailure::SourceRefused,
                             fmt::format("Cannot open source file {}: {}", sourcePath, std::strerror(code)));
        }
        return;
    }
    struct stat info {};
    // Asks the open descriptor and not the path, so the file that was checked is the file that is
    // read, even if the path is replaced meanwhile.
    if (::fstat(source.Descriptor(), &info) != 0 || !S_ISREG(info.st_mode)) {
        state.SetOutcome(0, TransferFailure::BadSource, fmt::format("Source is not a regular file: {}", sourcePath));
        return;
    }
    ::fcntl(source.Descriptor(), F_SETFL, ::fcntl(source.Descriptor(), F_GETFL) & ~O_NONBLOCK);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    state.bytesTotal.store(size, std::memory_order_release);
    ::posix_fadvise(source.Descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);

    TargetFile target(state);
    if (!target.CheckSpace(size) || !target.Create()) {
        // Either call may return false for an abort as well as for a file error; a recorded
        // fileError tells the two apart.
        if (state.fileError) {
            state.SetOutcome(0, TransferFailure::FileSystem, std::nullopt);
        } else {
            state.SetOutcome(0, TransferFailure::Aborted, "Request aborted");
        }
        return;
    }
    // Lives outside the loop over the ways of copying, so a fallback counts on from the bytes
    // already moved and does not start at 0.
    std::uint64_t copied = 0;
    std::unique_ptr<char[]> buffer;
    int failure = 0;
    CopyEnd end = CopyEnd::Unsupported;
    for (int method = 0; method < 3 && end == CopyEnd::Unsupported; ++method) {
        end = CopyWith(method, source.Descriptor(), target, size, copied, state, buffer, failure);
    }
    switch (end) {
    case CopyEnd::Aborted:
        state.SetOutcome(0, TransferFailure::Aborted, "Request aborted");
        return;
    case CopyEnd::ReadFailed:
    case CopyEnd::Unsupported:
        state.SetOutcome(0, TransferFailure::SourceRefused,
                         fmt::format("Failed to read source file {}: {}", sourcePath, std::strerror(failure)));
        return;
    case CopyEnd::WriteFailed:
        target.Fail(failure, fmt::format("Cannot write {}", state.filePath.string()));
        state.SetOutcome(0, TransferFailure::FileSystem, std::nullopt);
        return;
    case CopyEnd::Done:
        break;
    }
    // CopyWith also reports Done when the source ends early. A source cut from 100 to 60 bytes
    // during the copy gives 60 != 100 and is refused here.
    if (copied != size) {
        state.SetOutcome(
            0, TransferFailure::SourceChanged,
            fmt::format("Source file changed while it was copied: {} of {} bytes of {}", copied, size, sourcePath));
        return;
    }
    target.Complete();
}

}  // namespace

// Copy is a function of its own so that its locals, the TargetFile among them, are destroyed
// before Finish announces the end.
void LocalFileTransfer::Run(TransferState& state, const std::string& sourcePath)
{
    Copy(state, sourcePath);
    // Only now: the target file of a failed copy is gone before anyone
    // sees the transfer done.
    state.Finish();
}

}  // namespace engine
