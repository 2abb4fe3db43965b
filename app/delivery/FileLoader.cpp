/*
 * Turns a key into a source and a target, runs the raw loader between them and reduces the result
 * or the exception to a status. Load first answers the cases that need no transfer, then
 * LoadWithTryCatch composes the paths and waits for the raw loader. IsLoaded and ComposePaths
 * share CheckKey, so a key that cannot be loaded is not reported as loaded either. The wait a
 * server asked for goes into a shared slot, which stays valid if the loader is destroyed during
 * the load.
 */
#include "app/delivery/FileLoader.h"

#include "app/delivery/FolderToSave.h"
#include "app/delivery/LoadFailure.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Paths.h"

#include <fmt/format.h>

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace app {
namespace fs = std::filesystem;

namespace {

bool IsUrl(const std::string& location)
{
    return location.find("://") != std::string::npos;
}

// Why the key cannot be used with these folders; empty when it can. An
// empty source folder stands for a remote file.
std::string CheckKey(const std::string& key, const std::string& sourceFolder, const std::string& saveFolder,
                     bool isRemote)
{
    if ((!isRemote && sourceFolder.empty()) || engine::Paths::PersistentDataPath().empty()) {
        return "the package or the data folder is not known yet";
    }
    if (std::string reason = engine::FileSystem::CheckRelativeKey(key); !reason.empty()) {
        return reason;
    }
    // The link check needs a folder on disk, so it is skipped for a source that is a URL; the save
    // folder is checked in both cases.
    if (!isRemote && !IsUrl(sourceFolder) && !engine::FileSystem::StaysInside(sourceFolder, key)) {
        return "the key leads out of the streaming assets through a link";
    }
    if (!engine::FileSystem::StaysInside(saveFolder, key)) {
        return "the key leads out of the save folder through a link";
    }
    return {};
}

std::string JoinLocation(const std::string& location, const std::string& key)
{
    if (IsUrl(location)) {
        return location.empty() || location.back() == '/' ? location + key : location + "/" + key;
    }
    return (fs::path(location) / key).string();
}

}  // namespace

FileLoader::FileLoader(std::string fileKey, engine::TransferSettings settings)
    : _fileKey(std::move(fileKey)), _loader(std::move(settings))
{
    _loader.OnProgressUpdate().Subscribe([this](float progress) { _onProgressUpdate.Invoke(progress); });
}

FileLoader::FileLoader(std::string fileKey, RemoteFile remote) : FileLoader(std::move(fileKey))
{
    _remote = std::move(remote);
    _loader.SetResumable(true);
}

std::string FileLoader::PathToFile() const
{
    return (fs::path(FolderToSave::FolderPath()) / _fileKey).string();
}

bool FileLoader::IsLoaded() const
{
    if (!CheckKey(_fileKey, engine::Paths::StreamingAssetsPath().string(), FolderToSave::FolderPath(),
                  _remote.has_value())
             .empty()) {
        return false;
    }
    // symlink_status looks at the entry itself without following a link, and an error reads as not
    // stored.
    std::error_code ec;
    return fs::exists(fs::symlink_status(PathToFile(), ec));
}

engine::Task<LoadStatus> FileLoader::Load(engine::CancellationToken token)
{
    if (IsLoading()) {
        co_return LoadStatus::InProgress;
    }
    // Overwriting is on by default, so a stored file spares the transfer only after
    // SetOverwriteFile(false).
    if (IsLoaded() && !IsOverwriteFile()) {
        co_return LoadStatus::Success;
    }
    co_return co_await LoadWithTryCatch(std::move(token));
}

std::pair<std::string, std::string> FileLoader::ComposePaths() const
{
    const std::string sourceFolder = engine::Paths::StreamingAssetsPath().string();
    const std::string saveFolder = FolderToSave::FolderPath();
    if (std::string reason = CheckKey(_fileKey, sourceFolder, saveFolder, _remote.has_value()); !reason.empty()) {
        throw std::invalid_argument(fmt::format("invalid file key '{}': {}", _fileKey, reason));
    }
    if (_remote) {
        return {_remote->ResolvedUrl(), PathToFile()};
    }
    return {JoinLocation(sourceFolder, _fileKey), PathToFile()};
}

engine::Task<LoadStatus> FileLoader::LoadWithTryCatch(engine::CancellationToken token)
{
    if (IsLoading()) {
        co_return LoadStatus::InProgress;
    }
    // NOTE: nothing after the wait touches this loader, which may be gone by
    // then (its raw loader then ends the load as cancelled).
    std::exception_ptr failure;
    const std::shared_ptr<std::optional<double>> retryAfter = _retryAfter;
    // Cleared first, so that a load that throws does not leave the wait of an earlier one behind.
    retryAfter->reset();
    try {
        // Composed inside the try, so that a refused key becomes a status just as a failed
        // transfer does.
        auto [source, target] = ComposePaths();
        if (_remote) {
            _loader.SetSettings(_remote->DownloadSettings());
        }
        const LoadResult result = co_await _loader.Load(source, target, _isOverwriteFile, token);
        *retryAfter = result.Report.RetryAfterSeconds;
        co_return result.GetLoadStatus();
    } catch (...) {
        failure = std::current_exception();
    }
    co_return ClassifyLoadFailure(failure);
}

}  // namespace app
