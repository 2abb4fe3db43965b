// Repeats the wrapped load until it succeeds or is cancelled, waiting
// before every attempt (the first included). The wait's bound is 1 second,
// then twice the last bound, up to a maximum (32 seconds unless given); it
// never goes back to 1 on the same instance. Each wait is drawn evenly
// between 0 and its bound ("full jitter"), so that many clients that failed
// together do not come back together. When the server asked for a wait
// (Retry-After on a 429 or 503), the next wait is that one instead, up to
// kMaxRetryAfterSeconds. A cancellation during a wait ends the load with the
// cancellation failure, not with a status.
#pragma once

#include "app/delivery/IFileLoader.h"

#include <functional>
#include <memory>

namespace app {

class FileLoaderRestartOnError final : public IFileLoader {
public:
    // A draw of the jitter: a fraction from 0 to 1 of the wait's bound.
    using Jitter = std::function<double()>;
    static constexpr double kMaxRetryAfterSeconds = 300.0;

    explicit FileLoaderRestartOnError(std::shared_ptr<IFileLoader> fileLoader, int maxCooldown = 32);
    // With a jitter of its own: NoJitter() waits each bound whole.
    FileLoaderRestartOnError(std::shared_ptr<IFileLoader> fileLoader, int maxCooldown, Jitter jitter);
    static Jitter NoJitter();
    // The wait before an attempt, from its bound, a draw of the jitter and
    // the wait a server asked for.
    static double WaitSeconds(int cooldown, double jitter, std::optional<double> retryAfter);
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
    std::optional<double> RetryAfterSeconds() const override;

    // The bound of the wait before the next attempt, in seconds.
    int CooldownBeforeNextRequest() const;
    bool IsWaitingForCooldown() const;

private:
    struct State;
    static engine::Task<LoadStatus> LoadWhileError(std::shared_ptr<State> state, engine::CancellationToken token);
    static engine::Task<> WaitForCooldown(std::shared_ptr<State> state, double waitSeconds,
                                          engine::CancellationToken token);
    static void UpCooldown(State& state);

    std::shared_ptr<State> _state;
};

}  // namespace app
