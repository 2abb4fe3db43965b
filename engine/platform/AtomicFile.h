// Writing a small state file whole: the bytes go to a temporary file beside
// it (created exclusively, never through a symbolic link), are flushed to the
// disk, and the temporary file is renamed over the target.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// False with `error` set when the file could not be written; the target is
// then left as it was.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& error);

}  // namespace engine
