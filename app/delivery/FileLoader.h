// Loads the mod file of one key into the save folder: the source is the key
// inside the package's streaming assets, the target the key inside
// FolderToSave. Every outcome, request result or failure, ends as a
// LoadStatus; nothing escapes Load.
//
// A loader given a remote file fetches the file from its address instead,
// checked against the record's size and SHA-256 before it is kept, and
// resumes a download that an earlier load lost; the key still names where
// it is stored.
//
// A key is a relative path inside both folders. One that is empty, absolute,
// or would leave either folder (through "..", or a link that points out) is
// refused as an invalid argument before anything is read or written.
#pragma once

#include "app/delivery/IFileLoader.h"
#include "app/delivery/RemoteFile.h"
#include "app/delivery/WebRequestRawLoader.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace app {

class FileLoader final : public IFileLoader {
public:
    explicit FileLoader(std::string fileKey, engine::TransferSettings settings = {});
    FileLoader(std::string fileKey, RemoteFile remote);

    bool IsOverwriteFile() const override { return _isOverwriteFile; }
    void SetOverwriteFile(bool overwrite) override { _isOverwriteFile = overwrite; }
    std::string PathToFile() const override;
    engine::Event<float>& OnProgressUpdate() override { return _onProgressUpdate; }
    bool IsLoading() const override { return _loader.IsLoading(); }
    // False for a key that is refused.
    bool IsLoaded() const override;
    engine::Task<LoadStatus> Load(engine::CancellationToken token = {}) override;
    std::optional<double> RetryAfterSeconds() const override { return *_retryAfter; }

    const std::string& FileKey() const { return _fileKey; }

private:
    engine::Task<LoadStatus> LoadWithTryCatch(engine::CancellationToken token);
    // The source URL and the target path; throws std::invalid_argument for a
    // refused key.
    std::pair<std::string, std::string> ComposePaths() const;

    std::string _fileKey;
    std::optional<RemoteFile> _remote;
    // Shared with a running load, which may end after this loader is gone.
    std::shared_ptr<std::optional<double>> _retryAfter = std::make_shared<std::optional<double>>();
    engine::Event<float> _onProgressUpdate;
    WebRequestRawLoader _loader;
    bool _isOverwriteFile = true;
};

}  // namespace app
