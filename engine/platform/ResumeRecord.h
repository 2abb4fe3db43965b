// The small side file beside the partial file of a resumable download: the
// address it came from, the server's validator for it (a strong ETag or a
// Last-Modified date) and the bytes it held when the record was written. A
// later transfer of the same address resumes from the partial file only
// when the record reads and still matches what it asks for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct ResumeRecord {
    std::string url;
    std::string validator;
    std::uint64_t bytes = 0;
    // What the finished file must be (0 and empty: unknown).
    std::uint64_t expectedSize = 0;
    std::string expectedSha256;

    // None when the file is missing, too big, or not a record.
    static std::optional<ResumeRecord> Read(const std::filesystem::path& path);
    // Written whole: a temporary created exclusively, flushed and renamed
    // over the record. False when any step fails (the old record stays).
    bool Write(const std::filesystem::path& path) const;
    static void Remove(const std::filesystem::path& path);
};

}  // namespace engine
