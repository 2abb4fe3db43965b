/*
 * Downloads a URL into a temporary file and renames it to the target once the transfer succeeds.
 * Load hands the shared State to LoadOn, which chooses the file names, awaits LoadInternal for the
 * transfer, then renames, builds the result and cleans up. LoadInternal starts the request and
 * polls it once a frame for progress and cancellation. Failed transfers come back as a LoadResult,
 * whereas file errors and cancellation leave as exceptions after the clean-up.
 */
#include "app/delivery/WebRequestRawLoader.h"

#include "app/delivery/FolderToSave.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Sha256.h"
#include "engine/platform/WebRequest.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

namespace app {
namespace fs = std::filesystem;

// What a load shares with the coroutine that runs it, so that the coroutine
// can outlive the loader.
struct WebRequestRawLoader::State {
    // Set only while LoadInternal runs, which is what IsLoading tests and what the destructor
    // aborts.
    std::shared_ptr<engine::WebRequest> webRequest;
    // The last progress raised. The start value of -1 lies outside the normal range, so a first
    // progress of 0 differs by 1 and is raised.
    float preventProgress = -1.0f;
    engine::Event<float> onProgressUpdate;
    engine::TransferSettings settings;
    bool isResumable = false;
    bool isAbandoned = false;
};

namespace {

bool Exists(const fs::path& path)
{
    // A link at the path counts as a file there, whether or not it leads
    // anywhere.
    return fs::exists(fs::symlink_status(path));
}

}  // namespace

WebRequestRawLoader::WebRequestRawLoader(engine::TransferSettings settings) : _state(std::make_shared<State>())
{
    _state->settings = std::move(settings);
}

WebRequestRawLoader::~WebRequestRawLoader()
{
    // The coroutine owns a share of State, so it still sees this flag after the loader is gone.
    // The handlers are cleared before the abort so that none is called on behalf of a destroyed
    // loader.
    _state->isAbandoned = true;
    _state->onProgressUpdate.Clear();
    if (_state->webRequest) {
        _state->webRequest->Abort();
    }
}

bool WebRequestRawLoader::IsLoading() const
{
    return _state->webRequest != nullptr;
}

engine::Event<float>& WebRequestRawLoader::OnProgressUpdate()
{
    return _state->onProgressUpdate;
}

void WebRequestRawLoader::SetSettings(const engine::TransferSettings& settings)
{
    _state->settings = settings;
}

void WebRequestRawLoader::SetResumable(bool isResumable)
{
    _state->isResumable = isResumable;
}

namespace {

// The same address into the same target always gets the same name.
std::string PartialStem(const std::string& url, const std::string& filePathToWrite)
{
    // The line break keeps address and name apart: without it "a" with "bc" and "ab" with "c"
    // would hash alike. Only the file name enters the hash, not its folder, because LoadOn places
    // the partial file in the target's folder anyway.
    const std::string name = fs::path(filePathToWrite).filename().string();
    return FolderToSave::PartialFileStem(engine::Sha256::OfBytes(url + '\n' + name).substr(0, 24));
}

}  // namespace

std::string WebRequestRawLoader::PartialFileName(const std::string& url, const std::string& filePathToWrite)
{
    return PartialStem(url, filePathToWrite) + ".temp";
}

std::string WebRequestRawLoader::ResumeRecordName(const std::string& url, const std::string& filePathToWrite)
{
    return PartialStem(url, filePathToWrite) + ".resume";
}

engine::Task<LoadResult> WebRequestRawLoader::Load(std::string urlToDownloadFrom, std::string filePathToWrite,
                                                   bool overwriteFile, engine::CancellationToken token)
{
    // The coroutine is a static function that takes State by value, so its frame holds no pointer
    // to this loader.
    return LoadOn(_state, std::move(urlToDownloadFrom), std::move(filePathToWrite), overwriteFile, std::move(token));
}

engine::Task<LoadResult> WebRequestRawLoader::LoadOn(std::shared_ptr<State> state, std::string urlToDownloadFrom,
                                                     std::string filePathToWrite, bool overwriteFile,
                                                     engine::CancellationToken token)
{
    const fs::path target(filePathToWrite);
    // The old file is removed before the transfer starts, so a load that then fails leaves no file
    // at the target.
    if (overwriteFile && Exists(target)) {
        fs::remove(target);
    }
    // An existing target ends the load without a request. GetLoadStatus reads the code 200 as
    // Success, and the file is not compared with the expected size or hash.
    if (Exists(target)) {
        co_return LoadResult(200, std::nullopt, urlToDownloadFrom);
    }
    const fs::path folder = target.parent_path();
    const bool isResumable = state->isResumable;
    const fs::path temporary = folder / (isResumable ? PartialFileName(urlToDownloadFrom, filePathToWrite)
                                                     : FolderToSave::TemporaryFileName());
    // An empty path marks a load that cannot be resumed; LoadInternal and the clean-up below both
    // test for it.
    const fs::path record = isResumable ? folder / ResumeRecordName(urlToDownloadFrom, filePathToWrite) : fs::path();
    if (!folder.empty()) {
        fs::create_directories(folder);
    }

    std::optional<LoadResult> result;
    std::exception_ptr failure;
    // Stays false when anything below throws, so a cancellation or a file error also removes the
    // partial file and its record.
    bool isKept = false;
    try {
        std::shared_ptr<engine::WebRequest> request =
            co_await LoadInternal(state, urlToDownloadFrom, temporary.string(), record, token);
        // Thrown inside the try block so that the clean-up still runs before the caller sees the
        // error.
        if (const auto& fileError = request->FileError()) {
            throw fs::filesystem_error(fileError->message, fileError->path, fileError->code);
        }
        const engine::TransferFailure outcome = request->Failure();
        if (outcome == engine::TransferFailure::None) {
            engine::FileSystem::RenameNoReplace(temporary, target);
            if (!request->FileSha256().empty()) {
                engine::Log::InfoFormat("Downloaded {}: {} bytes, SHA-256 {}{}", urlToDownloadFrom, request->FileSize(),
                                        request->FileSha256(),
                                        request->ResumedFrom() > 0
                                            ? fmt::format(" (resumed after {} bytes)", request->ResumedFrom())
                                            : std::string());
            }
        }
        // A partial file stays for the next load when the transfer kept its
        // record; a damaged or cancelled one never does.
        isKept = isResumable && outcome != engine::TransferFailure::None &&
                 outcome != engine::TransferFailure::Aborted && Exists(record);
        TransferReport report;
        report.Failure = outcome;
        // The expected values are read from State after the transfer, so SetSettings must not be
        // called during a load if the report is to match the request.
        report.ExpectedSize = state->settings.expectedSize;
        report.ExpectedSha256 = state->settings.expectedSha256;
        report.FileSize = request->FileSize();
        report.FileSha256 = request->FileSha256();
        report.ResumedFrom = request->ResumedFrom();
        report.RetryAfterSeconds = request->RetryAfterSeconds();
        report.Detail = request->Error().value_or(std::string());
        result.emplace(request->ResponseCode(), LoadResult::ErrorTextFor(outcome, request->Error()), urlToDownloadFrom,
                       std::move(report));
        request.reset();
    } catch (...) {
        // Held back rather than passed on at once, because the files must be cleaned up first.
        failure = std::current_exception();
    }
    // The temporary file goes in every case but a resumable one. A failure
    // of this clean-up ends the load unless the load already failed.
    std::error_code cleanupError;
    // Success comes through here too: the rename has already moved the temporary file away, so
    // only a leftover record is deleted. Failing to delete the record is ignored, unlike a failure
    // to delete the temporary file.
    if (!isKept) {
        if (Exists(temporary)) {
            fs::remove(temporary, cleanupError);
        }
        if (!record.empty()) {
            std::error_code recordError;
            fs::remove(record, recordError);
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (cleanupError) {
        throw fs::filesystem_error("cannot remove the temporary file", temporary, cleanupError);
    }
    // The result is set on each path that reaches this point, since a try block that ended early
    // left a failure that was rethrown above.
    co_return std::move(*result);
}

engine::Task<std::shared_ptr<engine::WebRequest>> WebRequestRawLoader::LoadInternal(std::shared_ptr<State> state,
                                                                                    std::string urlToDownloadFrom,
                                                                                    std::string filePathToWrite,
                                                                                    std::filesystem::path resumeRecord,
                                                                                    engine::CancellationToken token)
{
    // Back to idle on every path, normal or not.
    struct Idle {
        State& state;
        ~Idle()
        {
            state.webRequest.reset();
            state.preventProgress = -1.0f;
        }
    };
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(urlToDownloadFrom);
    state->webRequest = request;
    // Declared as soon as the request is published in State, so an exception from any later call
    // still makes the loader idle again.
    const Idle idle{*state};
    request->SetSettings(state->settings);
    if (!resumeRecord.empty()) {
        request->SetResumeRecord(std::move(resumeRecord));
    }
    try {
        engine::DownloadHandlerFile handler(filePathToWrite);
        handler.SetRemoveFileOnAbort(true);
        request->SetDownloadHandler(handler);
        request->SendWebRequest();
        // Progress is raised before each wait and not after the loop, so the last value raised can
        // be below 1. Listeners should take the end of the load from the task, not from the event.
        while (!request->IsDone()) {
            InvokeOnProgressUpdateIfProgressChanged(*state, request->DownloadProgress());
            co_await engine::NextFrame();
            // The loader can be destroyed during the wait, so this is tested before State's event
            // is used again.
            if (state->isAbandoned) {
                throw engine::OperationCanceled();
            }
            token.ThrowIfCancellationRequested();
        }
    } catch (const engine::OperationCanceled&) {
        request->Abort();
        throw;
    }
    co_return request;
}

bool WebRequestRawLoader::IsProgressChanged(float previous, float progress)
{
    // The tolerance grows with the values: near 0.5 it is 0.0000005, so a step to 0.5000001 is
    // dropped and one to 0.501 is raised. The tiny floor matters when both values are 0, where a
    // tolerance of 0 would let the >= count equal values as a change.
    const float largest = std::max(std::fabs(previous), std::fabs(progress));
    return std::fabs(previous - progress) >=
           std::max(0.000001f * largest, std::numeric_limits<float>::denorm_min() * 8.0f);
}

void WebRequestRawLoader::InvokeOnProgressUpdateIfProgressChanged(State& state, float progress)
{
    if (!IsProgressChanged(state.preventProgress, progress)) {
        return;
    }
    state.onProgressUpdate.Invoke(progress);
    // Updated only when a value was raised, so steps too small to report add up until their sum
    // passes the filter.
    state.preventProgress = progress;
}

}  // namespace app
