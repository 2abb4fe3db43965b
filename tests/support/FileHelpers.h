// Small file helpers for tests that copy files: write and read whole files,
// make a file of N bytes with a recognisable pattern, and list what a folder
// holds (to show that nothing was left behind).
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace enginetest {

inline void WriteFile(const std::filesystem::path& path, const std::string& content)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string PatternBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 131 + i / 4096) & 0xff);
    }
    return bytes;
}

// Every entry below `folder`, relative, sorted ("a", "a/b.bin").
inline std::vector<std::string> ListTree(const std::filesystem::path& folder)
{
    std::vector<std::string> entries;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Lexically: a link is listed as itself, not as where it points.
        entries.push_back(it->path().lexically_relative(folder).string());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The entries of ListTree that end in ".temp".
inline std::vector<std::string> TemporaryFiles(const std::filesystem::path& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : ListTree(folder)) {
        if (entry.size() >= 5 && entry.compare(entry.size() - 5, 5, ".temp") == 0) {
            found.push_back(entry);
        }
    }
    return found;
}

}  // namespace enginetest
