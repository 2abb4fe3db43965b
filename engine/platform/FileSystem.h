// File operations beyond std::filesystem: a rename that never replaces,
// random file names for temporary files, a check that a relative key stays
// inside a folder (links included), whether a folder takes new files, and
// the one bounded read of a whole
// file that everything read from the data folder or the content goes
// through.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class FileSystem {
public:
    // Moves `from` to `to` unless something exists at `to`, in one step.
    // Returns false (and leaves both alone) when `to` exists; throws
    // std::filesystem::filesystem_error for other failures.
    static bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

    // A fresh random file name ("k3v0q1zd.x7m"), for temporary files.
    static std::string RandomFileName();

    // Why `key` is not a relative path that stays inside folders: empty when
    // it is one. Refuses empty and absolute keys, "." and ".." parts, empty
    // parts and NUL characters.
    static std::string CheckRelativeKey(std::string_view key);

    // True when `folder / key`, with every symbolic link that exists on the
    // way resolved, is still inside `folder` (itself resolved).
    static bool StaysInside(const std::filesystem::path& folder, std::string_view key);

    // The whole of `file`, when it is a regular file (links followed) of at
    // most `maxBytes`; otherwise nothing, with `error` saying why ("not a
    // regular file", "larger than 1 MiB", "No such file or directory"). A
    // FIFO or a device is refused before anything blocks on it.
    static std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                                      std::string& error);
    // `length` bytes of `file` from `offset`, under the same checks; a file
    // too short for them is an error ("shorter than expected (300 bytes)").
    static std::optional<std::string> ReadRegularFilePart(const std::filesystem::path& file, std::uintmax_t offset,
                                                          std::size_t length, std::string& error);
    // Why files cannot be made in `folder` (a read-only file system, no
    // permission): empty when they can. Writes nothing.
    static std::string CheckWritableFolder(const std::filesystem::path& folder);

    // "64 KiB", "1 MiB", "300 bytes": a size bound as messages show it.
    static std::string SizeText(std::uintmax_t bytes);
};

}  // namespace engine
