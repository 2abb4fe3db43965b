/*
 * Runs attempts in a loop of wait, raise the bound, load, and look at the status. Load starts
 * LoadWhileError with its own shared pointer to State, so the loop never needs the decorator
 * itself. The bound and the server's last requested wait live in State and carry over from one
 * Load to the next. The destructor only marks the state as abandoned, and the loop notices this
 * after its next wait.
 */
#include "app/delivery/FileLoaderRestartOnError.h"

#include "engine/async/Awaitables.h"
#include "engine/core/Assert.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace app {

// Shared with the running load, which may outlive this decorator.
struct FileLoaderRestartOnError::State {
    std::shared_ptr<IFileLoader> fileLoader;
    int maxCooldown = 32;
    bool isWaitingForCooldown = false;
    int cooldownBeforeNextRequest = 1;
    engine::Event<float> onProgressUpdate;
    Jitter jitter;
    std::optional<double> retryAfter;
    // Set by the destructor and read after each wait, so that no new attempt starts for a
    // decorator that is gone.
    bool isAbandoned = false;
};

namespace {

double EvenDraw()
{
    // One generator per thread, seeded once, so that draws need no lock.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

}  // namespace

FileLoaderRestartOnError::Jitter FileLoaderRestartOnError::NoJitter()
{
    return [] { return 1.0; };
}

double FileLoaderRestartOnError::WaitSeconds(int cooldown, double jitter, std::optional<double> retryAfter)
{
    // A usable server wait replaces the drawn one: 600 gives 300, and -5 gives 0. Without one, a
    // bound of 8 and a draw of 0.25 give 2 seconds. A draw that is not finite counts as 1, the
    // whole bound, and a negative bound counts as 0.
    if (retryAfter && std::isfinite(*retryAfter)) {
        return std::clamp(*retryAfter, 0.0, kMaxRetryAfterSeconds);
    }
    const double fraction = std::isfinite(jitter) ? std::clamp(jitter, 0.0, 1.0) : 1.0;
    return static_cast<double>(std::max(cooldown, 0)) * fraction;
}

FileLoaderRestartOnError::FileLoaderRestartOnError(std::shared_ptr<IFileLoader> fileLoader, int maxCooldown)
    : FileLoaderRestartOnError(std::move(fileLoader), maxCooldown, &EvenDraw)
{
}

FileLoaderRestartOnError::FileLoaderRestartOnError(std::shared_ptr<IFileLoader> fileLoader, int maxCooldown,
                                                   Jitter jitter)
    : _state(std::make_shared<State>())
{
    // An empty function would throw when called in the loop, so the even draw takes its place.
    _state->jitter = jitter ? std::move(jitter) : Jitter(&EvenDraw);
    ENGINE_ASSERT(fileLoader != nullptr, "a restarting loader needs a loader to wrap");
    _state->fileLoader = std::move(fileLoader);
    _state->maxCooldown = maxCooldown;
    _state->cooldownBeforeNextRequest = 1;
    // The state owns the loader, whose event holds this handler; a strong pointer here would close
    // a cycle and neither would be freed.
    std::weak_ptr<State> weak = _state;
    _state->fileLoader->OnProgressUpdate().Subscribe([weak](float progress) {
        if (auto state = weak.lock()) {
            state->onProgressUpdate.Invoke(progress);
        }
    });
}

FileLoaderRestartOnError::~FileLoaderRestartOnError()
{
    // An attempt already running is not stopped: it may still end with Success or Cancel. After
    // another status the loop waits once more and then throws OperationCanceled.
    _state->isAbandoned = true;
    _state->onProgressUpdate.Clear();
}

bool FileLoaderRestartOnError::IsOverwriteFile() const
{
    return _state->fileLoader->IsOverwriteFile();
}

void FileLoaderRestartOnError::SetOverwriteFile(bool overwrite)
{
    _state->fileLoader->SetOverwriteFile(overwrite);
}

std::string FileLoaderRestartOnError::PathToFile() const
{
    return _state->fileLoader->PathToFile();
}

engine::Event<float>& FileLoaderRestartOnError::OnProgressUpdate()
{
    return _state->onProgressUpdate;
}

bool FileLoaderRestartOnError::IsLoading() const
{
    // The wait counts as loading, so a second Load between attempts gets InProgress instead of
    // starting a second loop on the same state.
    return _state->fileLoader->IsLoading() || _state->isWaitingForCooldown;
}

bool FileLoaderRestartOnError::IsLoaded() const
{
    return _state->fileLoader->IsLoaded();
}

std::optional<double> FileLoaderRestartOnError::RetryAfterSeconds() const
{
    return _state->fileLoader->RetryAfterSeconds();
}

int FileLoaderRestartOnError::CooldownBeforeNextRequest() const
{
    return _state->cooldownBeforeNextRequest;
}

bool FileLoaderRestartOnError::IsWaitingForCooldown() const
{
    return _state->isWaitingForCooldown;
}

engine::Task<LoadStatus> FileLoaderRestartOnError::Load(engine::CancellationToken token)
{
    if (IsLoading()) {
        co_return LoadStatus::InProgress;
    }
    co_return co_await LoadWhileError(_state, std::move(token));
}

engine::Task<LoadStatus> FileLoaderRestartOnError::LoadWhileError(std::shared_ptr<State> state,
                                                                  engine::CancellationToken token)
{
    // A wait the server asked for at the end of the last load counts for
    // the first wait of this one too.
    while (true) {
        const double wait = WaitSeconds(state->cooldownBeforeNextRequest, state->jitter(), state->retryAfter);
        co_await WaitForCooldown(state, wait, token);
        // Raised before the attempt, so CooldownBeforeNextRequest already gives the following
        // bound while this one runs.
        UpCooldown(*state);
        const LoadStatus status = co_await state->fileLoader->Load(token);
        // Replaced after every attempt, so an empty answer brings the next wait back to the drawn
        // one.
        state->retryAfter = state->fileLoader->RetryAfterSeconds();
        if (status == LoadStatus::Success || status == LoadStatus::Cancel) {
            co_return status;
        }
    }
}

engine::Task<> FileLoaderRestartOnError::WaitForCooldown(std::shared_ptr<State> state, double waitSeconds,
                                                         engine::CancellationToken token)
{
    // The destructor lowers the flag also when the delay throws on cancellation; otherwise
    // IsLoading would stay true and later loads would be turned away.
    struct Waiting {
        State& state;
        explicit Waiting(State& s) : state(s) { state.isWaitingForCooldown = true; }
        ~Waiting() { state.isWaitingForCooldown = false; }
    } const waiting(*state);
    // Unscaled: a paused game clock must not hold a retry back for ever.
    co_await engine::DelaySeconds(waitSeconds, token, engine::DelayClock::Real);
    if (state->isAbandoned) {
        throw engine::OperationCanceled();
    }
}

void FileLoaderRestartOnError::UpCooldown(State& state)
{
    // With a maximum of 20 the bounds run 1, 2, 4, 8, 16, 20, 20.
    state.cooldownBeforeNextRequest = std::min(state.cooldownBeforeNextRequest * 2, state.maxCooldown);
}

}  // namespace app
