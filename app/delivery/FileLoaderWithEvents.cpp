/*
 * Puts events around a load while passing the other calls straight to the wrapped loader. Load
 * turns a busy loader away, then runs LoadOn, which raises the start event, waits for the wrapped
 * load and raises the end events. The events live in State, which LoadOn holds by its own pointer,
 * so a load can finish after the decorator is destroyed.
 */
#include "app/delivery/FileLoaderWithEvents.h"

#include "engine/core/Assert.h"

namespace app {

// Shared with the running load, which may outlive this decorator; the
// events are cleared when it goes, so nobody hears of a load it left.
struct FileLoaderWithEvents::State {
    std::shared_ptr<IFileLoader> fileLoader;
    engine::Event<> onLoadingStart;
    engine::Event<float> onProgressUpdate;
    engine::Event<LoadStatus> onLoadEnd;
    engine::Event<> onSuccessLoadEnd;
};

FileLoaderWithEvents::FileLoaderWithEvents(std::shared_ptr<IFileLoader> fileLoader) : _state(std::make_shared<State>())
{
    ENGINE_ASSERT(fileLoader != nullptr, "a loader with events needs a loader to wrap");
    _state->fileLoader = std::move(fileLoader);
    // Weak, because the state owns the loader and the loader's event owns this handler. Once the
    // state is gone, progress from a loader that others still hold is ignored.
    std::weak_ptr<State> weak = _state;
    _state->fileLoader->OnProgressUpdate().Subscribe([weak](float progress) {
        if (auto state = weak.lock()) {
            state->onProgressUpdate.Invoke(progress);
        }
    });
}

FileLoaderWithEvents::~FileLoaderWithEvents()
{
    // A running load keeps the state alive and still invokes these events at its end, so dropping
    // the pointer alone would not silence them.
    _state->onLoadingStart.Clear();
    _state->onProgressUpdate.Clear();
    _state->onLoadEnd.Clear();
    _state->onSuccessLoadEnd.Clear();
}

bool FileLoaderWithEvents::IsOverwriteFile() const
{
    return _state->fileLoader->IsOverwriteFile();
}

void FileLoaderWithEvents::SetOverwriteFile(bool overwrite)
{
    _state->fileLoader->SetOverwriteFile(overwrite);
}

std::string FileLoaderWithEvents::PathToFile() const
{
    return _state->fileLoader->PathToFile();
}

engine::Event<float>& FileLoaderWithEvents::OnProgressUpdate()
{
    return _state->onProgressUpdate;
}

bool FileLoaderWithEvents::IsLoading() const
{
    // Taken wholly from the wrapped loader, so whatever that loader counts as busy also blocks a
    // new Load here.
    return _state->fileLoader->IsLoading();
}

std::optional<double> FileLoaderWithEvents::RetryAfterSeconds() const
{
    return _state->fileLoader->RetryAfterSeconds();
}

bool FileLoaderWithEvents::IsLoaded() const
{
    return _state->fileLoader->IsLoaded();
}

engine::Event<>& FileLoaderWithEvents::OnLoadingStart()
{
    return _state->onLoadingStart;
}

engine::Event<LoadStatus>& FileLoaderWithEvents::OnLoadEnd()
{
    return _state->onLoadEnd;
}

engine::Event<>& FileLoaderWithEvents::OnSuccessLoadEnd()
{
    return _state->onSuccessLoadEnd;
}

engine::Task<LoadStatus> FileLoaderWithEvents::Load(engine::CancellationToken token)
{
    if (IsLoading()) {
        co_return LoadStatus::InProgress;
    }
    co_return co_await LoadOn(_state, std::move(token));
}

engine::Task<LoadStatus> FileLoaderWithEvents::LoadOn(std::shared_ptr<State> state, engine::CancellationToken token)
{
    // Raised before the wrapped Load is called, so a handler that asks IsLoading here does not see
    // this load yet.
    state->onLoadingStart.Invoke();
    const LoadStatus status = co_await state->fileLoader->Load(std::move(token));
    if (status == LoadStatus::Success) {
        // Success handlers run before the general end handlers, which also hear of statuses other
        // than Success.
        state->onSuccessLoadEnd.Invoke();
    }
    state->onLoadEnd.Invoke(status);
    co_return status;
}

}  // namespace app
