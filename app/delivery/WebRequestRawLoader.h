// Copies one file from a URL to a path through the platform's web request.
// The body streams into a temporary file beside the target (a random name
// with ".temp"); only a request that ended without an error text becomes the
// target, by a rename that never replaces a file that appeared meanwhile.
// The temporary file never outlives the load. Progress is polled once a frame
// and raised only when it changed. The result is the request's raw outcome;
// file-system failures and cancellation end the load as exceptions, for the
// caller to classify.
//
// A resumable loader (remote files) keeps its temporary file under a name
// fixed by the address and the target, with the transfer's resume record
// beside it, when a load fails for a reason other than a cancellation: the
// next load of the same address into the same target continues it. A
// cancelled load leaves nothing.
//
// A loader destroyed during a load aborts its request; the load then ends as
// cancelled at its next frame without touching the loader.
#pragma once

#include "app/delivery/LoadResult.h"
#include "engine/async/Task.h"
#include "engine/core/CancellationToken.h"
#include "engine/core/Event.h"
#include "engine/platform/TransferState.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class WebRequest;
}

namespace app {

class WebRequestRawLoader {
public:
    explicit WebRequestRawLoader(engine::TransferSettings settings = {});
    ~WebRequestRawLoader();
    WebRequestRawLoader(const WebRequestRawLoader&) = delete;
    WebRequestRawLoader& operator=(const WebRequestRawLoader&) = delete;

    engine::Task<LoadResult> Load(std::string urlToDownloadFrom, std::string filePathToWrite,
                                  bool overwriteFile = false, engine::CancellationToken token = {});

    bool IsLoading() const;
    engine::Event<float>& OnProgressUpdate();
    void SetSettings(const engine::TransferSettings& settings);
    void SetResumable(bool isResumable);

    // The names a resumable load keeps its partial file and its record
    // under, in the target's folder.
    static std::string PartialFileName(const std::string& url, const std::string& filePathToWrite);
    static std::string ResumeRecordName(const std::string& url, const std::string& filePathToWrite);

    // The change filter of the progress event: false when `progress` is
    // approximately `previous` (within a millionth of the larger, or eight
    // of the smallest positive floats).
    static bool IsProgressChanged(float previous, float progress);

private:
    struct State;
    static engine::Task<LoadResult> LoadOn(std::shared_ptr<State> state, std::string urlToDownloadFrom,
                                           std::string filePathToWrite, bool overwriteFile,
                                           engine::CancellationToken token);
    static engine::Task<std::shared_ptr<engine::WebRequest>> LoadInternal(std::shared_ptr<State> state,
                                                                          std::string urlToDownloadFrom,
                                                                          std::string filePathToWrite,
                                                                          std::filesystem::path resumeRecord,
                                                                          engine::CancellationToken token);
    static void InvokeOnProgressUpdateIfProgressChanged(State& state, float progress);

    std::shared_ptr<State> _state;
};

}  // namespace app
