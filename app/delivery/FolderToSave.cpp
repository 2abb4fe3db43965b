#include "app/delivery/FolderToSave.h"

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace app {
namespace fs = std::filesystem;

std::string FolderToSave::FolderPath()
{
    return (engine::Paths::PersistentDataPath() / "FillData").string();
}

int FolderToSave::RemoveLeftoverTemporaryFiles()
{
    if (engine::Paths::PersistentDataPath().empty()) {
        return 0;
    }
    const fs::path folder = FolderPath();
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec))) {
        return 0;
    }
    // Collected first: removing while iterating would disturb the walk.
    const auto now = fs::file_time_type::clock::now();
    const auto maxAge = std::chrono::hours(24 * kResumableDays);
    auto isPartialName = [](const std::string& name, std::string_view suffix) {
        constexpr std::string_view kPrefix = ".partial-";
        return name.size() == kPrefix.size() + 24 + suffix.size() && name.starts_with(kPrefix) &&
               name.ends_with(suffix);
    };
    auto isFresh = [&](const fs::path& path) {
        std::error_code timeError;
        const auto time = fs::last_write_time(path, timeError);
        return !timeError && now - time < maxAge;
    };
    std::vector<fs::path> leftovers;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        std::error_code typeError;
        const auto status = it->symlink_status(typeError);
        if (fs::is_directory(status)) {
            continue;
        }
        const std::string name = path.filename().string();
        if (isPartialName(name, ".temp")) {
            const fs::path record = path.parent_path() / (name.substr(0, name.size() - 5) + ".resume");
            if (fs::is_regular_file(status) && fs::is_regular_file(fs::symlink_status(record, typeError)) &&
                isFresh(path)) {
                continue;
            }
        } else if (isPartialName(name, ".resume")) {
            const fs::path partial = path.parent_path() / (name.substr(0, name.size() - 7) + ".temp");
            if (fs::is_regular_file(fs::symlink_status(partial, typeError)) && isFresh(partial)) {
                continue;
            }
        } else if (path.extension() != ".temp") {
            continue;
        }
        leftovers.push_back(path);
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
