// Writing a small state file whole, the one way every store of the app
// writes: the bytes go to a temporary file beside it (created exclusively,
// never through a symbolic link), are written whole and flushed to the disk,
// and the temporary file is renamed over the target. Each store removes what
// an interrupted write of its file left beside it once, at start.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// False with `error` set when the file could not be written; the target is
// then left as it was.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& error);
// The same for a file written from parts, one after the other, so that a
// large file need not be put together in memory first.
bool WriteFileAtomically(const std::filesystem::path& file, std::span<const std::string_view> parts,
                         std::string& error);

// The temporary file a write of `file` goes through ("<file>.temp").
std::filesystem::path AtomicTemporaryPath(const std::filesystem::path& file);

// Removes the temporary file an interrupted write of `file` left (a link
// there is removed as a link, never followed); true when one went.
bool RemoveAtomicLeftover(const std::filesystem::path& file);

}  // namespace engine
