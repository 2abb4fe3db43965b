#include "engine/platform/FileSystem.h"

#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace engine {

bool FileSystem::RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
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
        return false;
    }
    std::filesystem::rename(from, to);
    return true;
}

std::string FileSystem::RandomFileName()
{
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string name(12, '.');
    for (std::size_t i = 0; i < name.size(); ++i) {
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
    if (key.find('\0') != std::string_view::npos) {
        return "the key holds a NUL character";
    }
    if (key.front() == '/') {
        return "the key is an absolute path";
    }
    std::size_t start = 0;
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
    const auto full = std::filesystem::weakly_canonical(folder / std::filesystem::path(key), ec);
    if (ec) {
        return false;
    }
    std::string prefix = base.string();
    while (prefix.size() > 1 && prefix.back() == '/') {
        prefix.pop_back();
    }
    if (prefix != "/") {
        prefix += '/';
    }
    const std::string path = full.string();
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace engine
