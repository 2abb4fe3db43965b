// The source tree's content folder, for tests that read the shipped files.
#pragma once

#include <filesystem>

namespace enginetest {

inline const std::filesystem::path kContentDir{ADDONSHELF_CONTENT_DIR};

}  // namespace enginetest
