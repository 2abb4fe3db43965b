/*
 * Stores and reloads the small JSON record that describes a partial download. Write fills a
 * temporary file and renames it over the old record, so a reader finds the old record or the new
 * one. Read gives a record only when the file is regular, small enough and complete in its fields;
 * otherwise it gives none.
 */
#include "engine/platform/ResumeRecord.h"

#include "engine/platform/FileSystem.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string_view>

namespace engine {
namespace {

// A record holds an address and two short texts; anything larger is not one.
constexpr std::size_t kMaxRecordBytes = 16 * 1024;

// Goes on after short writes and interruptions until all is written. Empty data succeeds without a
// call.
bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<ResumeRecord> ResumeRecord::Read(const std::filesystem::path& path)
{
    // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps the open from
    // waiting on a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    std::string text;
    // The size is tested before the buffer is made, so a huge file costs no memory.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= kMaxRecordBytes) {
        text.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t read = ::read(fd, text.data() + got, text.size() - got);
            if (read < 0 && errno == EINTR) {
                continue;
            }
            if (read <= 0) {
                // The file ended early or failed; only the bytes that arrived go to the parser.
                break;
            }
            got += static_cast<std::size_t>(read);
        }
        text.resize(got);
    }
    ::close(fd);
    // Covers a file that is empty, too large, not regular or unreadable, as text stays empty in
    // each case.
    if (text.empty()) {
        return std::nullopt;
    }
    try {
        const auto json = nlohmann::json::parse(text);
        ResumeRecord record;
        // A missing key or a value of the wrong kind throws, and the handler below turns both into
        // no record.
        record.url = json.at("url").get<std::string>();
        record.validator = json.at("validator").get<std::string>();
        record.bytes = json.at("bytes").get<std::uint64_t>();
        record.expectedSize = json.at("expectedSize").get<std::uint64_t>();
        record.expectedSha256 = json.at("expectedSha256").get<std::string>();
        // Present but empty texts do not throw, so these two are tested by hand.
        if (record.url.empty() || record.validator.empty()) {
            return std::nullopt;
        }
        return record;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

bool ResumeRecord::Write(const std::filesystem::path& path) const
{
    const nlohmann::json json = {{"url", url},
                                 {"validator", validator},
                                 {"bytes", bytes},
                                 {"expectedSize", expectedSize},
                                 {"expectedSha256", expectedSha256}};
    const std::string text = json.dump();
    // Named as the delivery names its temporary files, so that the start-up
    // sweep removes one that a killed run left.
    const std::filesystem::path temporary =
        path.parent_path() / (".addonshelf-" + FileSystem::RandomFileName() + ".temp");
    // O_EXCL makes the open fail if the name is taken, so no other file is overwritten.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    // The data is flushed before the rename, so that after a crash the final name does not lead to
    // a record whose bytes never reached the disk.
    const bool isWritten = WriteAll(fd, text) && ::fdatasync(fd) == 0;
    const bool isClosed = ::close(fd) == 0;
    // The temporary file lies in the same folder, which lets the rename replace the old record in
    // one step.
    if (!isWritten || !isClosed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// An empty path means there is nothing to remove, and a record that is already gone is no error.
void ResumeRecord::Remove(const std::filesystem::path& path)
{
    if (!path.empty()) {
        ::unlink(path.c_str());
    }
}

}  // namespace engine
