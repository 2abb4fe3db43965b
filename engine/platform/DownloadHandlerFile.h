// Where a web request streams its body: a file path, created exclusively by
// the transfer, and whether an abort removes it.
#pragma once

#include <filesystem>

namespace engine {

class DownloadHandlerFile {
public:
    explicit DownloadHandlerFile(std::filesystem::path path) : _path(std::move(path)) {}

    const std::filesystem::path& Path() const { return _path; }
    bool IsRemoveFileOnAbort() const { return _isRemoveFileOnAbort; }
    void SetRemoveFileOnAbort(bool remove) { _isRemoveFileOnAbort = remove; }

private:
    std::filesystem::path _path;
    bool _isRemoveFileOnAbort = false;
};

}  // namespace engine
