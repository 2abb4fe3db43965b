// Raises start and end events around the wrapped load: OnLoadingStart, the
// progress of the wrapped loader, OnSuccessLoadEnd on success, then
// OnLoadEnd with the status. A busy loader answers InProgress and raises
// nothing; a failure of the wrapped load passes through without end events.
#pragma once

#include "app/delivery/IFileLoader.h"

#include <memory>

namespace app {

class FileLoaderWithEvents final : public IFileLoader {
public:
    explicit FileLoaderWithEvents(std::shared_ptr<IFileLoader> fileLoader);
    ~FileLoaderWithEvents() override;
    FileLoaderWithEvents(const FileLoaderWithEvents&) = delete;
    FileLoaderWithEvents& operator=(const FileLoaderWithEvents&) = delete;

    bool IsOverwriteFile() const override;
    void SetOverwriteFile(bool overwrite) override;
    std::string PathToFile() const override;
    engine::Event<float>& OnProgressUpdate() override;
    bool IsLoading() const override;
    bool IsLoaded() const override;
    engine::Task<LoadStatus> Load(engine::CancellationToken token = {}) override;
    std::optional<double> RetryAfterSeconds() const override;

    engine::Event<>& OnLoadingStart();
    engine::Event<LoadStatus>& OnLoadEnd();
    engine::Event<>& OnSuccessLoadEnd();

private:
    struct State;
    static engine::Task<LoadStatus> LoadOn(std::shared_ptr<State> state, engine::CancellationToken token);

    std::shared_ptr<State> _state;
};

}  // namespace app
