/*
 * Names the save folder and the temporary files in it, and clears out those that earlier runs left
 * behind. Plain temporary files are always removed, while a partial download is kept as long as it
 * can still be resumed. The cleanup knows files by name alone, so the functions that make names
 * and those that test them must keep using the same prefixes and suffixes.
 */
#include "app/delivery/FolderToSave.h"

#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Paths.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

namespace app {
namespace fs = std::filesystem;

std::string FolderToSave::FolderPath()
{
    return (engine::Paths::PersistentDataPath() / "FillData").string();
}

namespace {

constexpr std::string_view kTemporaryPrefix = ".addonshelf-";
constexpr std::string_view kTemporarySuffix = ".temp";
// Begins with the general temporary prefix, so a partial file ending in ".temp" also passes
// IsTemporaryFileName. The cleanup must therefore test for partial files first.
constexpr std::string_view kPartialPrefix = ".addonshelf-partial-";
constexpr std::string_view kRecordSuffix = ".resume";

// The stem of a partial download's file or record ("" when `name` is
// neither).
std::string_view PartialStemOf(std::string_view name, std::string_view suffix)
{
    // The strict size test asks for at least one character between prefix and suffix:
    // ".addonshelf-partial-ab.temp" gives the stem ".addonshelf-partial-ab".
    if (name.size() <= kPartialPrefix.size() + suffix.size() || !name.starts_with(kPartialPrefix) ||
        !name.ends_with(suffix)) {
        return {};
    }
    return name.substr(0, name.size() - suffix.size());
}

}  // namespace

std::string FolderToSave::TemporaryFileName()
{
    return std::string(kTemporaryPrefix) + engine::FileSystem::RandomFileName() + std::string(kTemporarySuffix);
}

bool FolderToSave::IsTemporaryFileName(std::string_view name)
{
    return name.size() > kTemporaryPrefix.size() + kTemporarySuffix.size() && name.starts_with(kTemporaryPrefix) &&
           name.ends_with(kTemporarySuffix);
}

std::string FolderToSave::PartialFileStem(std::string_view id)
{
    return std::string(kPartialPrefix) + std::string(id);
}

int FolderToSave::RemoveLeftoverTemporaryFiles()
{
    // With no data folder, FolderPath would be the relative "FillData", and the cleanup would work
    // in the current directory.
    if (engine::Paths::PersistentDataPath().empty()) {
        return 0;
    }
    const fs::path folder = FolderPath();
    std::error_code ec;
    // The same rule as delivery's: the folder is followed when it is a link.
    if (!fs::is_directory(fs::status(folder, ec))) {
        return 0;
    }
    // Collected first: removing while iterating would disturb the walk.
    const auto now = fs::file_time_type::clock::now();
    const auto maxAge = std::chrono::hours(24 * kResumableDays);
    auto isFreshFile = [&](const fs::path& path) {
        std::error_code fileError;
        // A link is not a regular file here and so is never fresh; nor is a file whose time cannot
        // be read.
        if (!fs::is_regular_file(fs::symlink_status(path, fileError))) {
            return false;
        }
        const auto time = fs::last_write_time(path, fileError);
        return !fileError && now - time < maxAge;
    };
    std::vector<fs::path> leftovers;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        std::error_code typeError;
        // Directories are not removed, whatever their name, but the walk still enters them.
        if (fs::is_directory(it->symlink_status(typeError))) {
            continue;
        }
        // A partial download with its record stays for a week.
        if (const auto stem = PartialStemOf(name, kTemporarySuffix); !stem.empty()) {
            // Both files must be fresh, as one is of no use without the other. If not, the partial
            // file falls through to the general name test below and is collected there.
            if (isFreshFile(path) &&
                isFreshFile(path.parent_path() / (std::string(stem) + std::string(kRecordSuffix)))) {
                continue;
            }
        } else if (const auto recordStem = PartialStemOf(name, kRecordSuffix); !recordStem.empty()) {
            if (isFreshFile(path.parent_path() / (std::string(recordStem) + std::string(kTemporarySuffix)))) {
                continue;
            }
            // The ".resume" suffix fails the general test, so a record without a fresh partial
            // file is collected here.
            leftovers.push_back(path);
            continue;
        }
        if (IsTemporaryFileName(name)) {
            leftovers.push_back(path);
        }
    }
    // An error ends the walk, but what was collected up to then is still removed.
    if (ec) {
        engine::Log::ErrorFormat("Cannot look through {} for temporary files: {}", folder.string(), ec.message());
    }
    int removed = 0;
    for (const fs::path& path : leftovers) {
        std::error_code removeError;
        // False without an error means the file was already gone: it is neither counted nor
        // logged.
        if (fs::remove(path, removeError)) {
            engine::Log::InfoFormat("Removed a temporary file left by an earlier run: {}", path.string());
            ++removed;
        } else if (removeError) {
            engine::Log::ErrorFormat("Cannot remove the temporary file {}: {}", path.string(), removeError.message());
        }
    }
    return removed;
}

}  // namespace app
