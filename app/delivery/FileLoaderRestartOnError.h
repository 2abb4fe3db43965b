// Repeats the wrapped load until it succeeds or is cancelled, waiting
// before every attempt (the first included): 1 second, then twice the last
// wait, up to a maximum (32 seconds unless given). The wait never goes back
// to 1 on the same instance. A cancellation during a wait ends the load with
// the cancellation failure, not with a status.
#pragma once

#include "app/delivery/IFileLoader.h"

#include <memory>

namespace app {

class FileLoaderRestartOnError final : public IFileLoader {
public:
    explicit FileLoaderRestartOnError(std::shared_ptr<IFileLoader> fileLoader, int maxCooldown = 32);
    ~FileLoaderRestartOnError() override;
    FileLoaderRestartOnError(const FileLoaderRestartOnError&) = delete;
    FileLoaderRestartOnError& operator=(const FileLoaderRestartOnError&) = delete;

    bool IsOverwriteFile() const override;
    void SetOverwriteFile(bool overwrite) override;
    std::string PathToFile() const override;
    engine::Event<float>& OnProgressUpdate() override;
    // The wrapped loader is busy, or this one waits between attempts.
    bool IsLoading() const override;
    bool IsLoaded() const override;
    engine::Task<LoadStatus> Load(engine::CancellationToken token = {}) override;

    // The wait before the next attempt, in seconds.
    int CooldownBeforeNextRequest() const;
    bool IsWaitingForCooldown() const;

private:
    struct State;
    static engine::Task<LoadStatus> LoadWhileError(std::shared_ptr<State> state, engine::CancellationToken token);
    static engine::Task<> WaitForCooldown(std::shared_ptr<State> state, int waitSeconds,
                                          engine::CancellationToken token);
    static void UpCooldown(State& state);

    std::shared_ptr<State> _state;
};

}  // namespace app
