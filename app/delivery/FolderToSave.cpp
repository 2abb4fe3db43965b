#include "app/delivery/FolderToSave.h"

#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Paths.h"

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

int FolderToSave::RemoveLeftoverTemporaryFiles()
{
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
    std::vector<fs::path> leftovers;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        std::error_code typeError;
        if (IsTemporaryFileName(path.filename().string()) && !fs::is_directory(it->symlink_status(typeError))) {
            leftovers.push_back(path);
        }
    }
    if (ec) {
        engine::Log::ErrorFormat("Cannot look through {} for temporary files: {}", folder.string(), ec.message());
    }
    int removed = 0;
    for (const fs::path& path : leftovers) {
        std::error_code removeError;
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
