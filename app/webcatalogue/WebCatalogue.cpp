/*
 * Keeps the app's catalogue in step with a signed one published at an address. Update runs once a
 * frame and moves a check through the stages Entry, Checking, Shards and Building, polling
 * downloads itself and leaving file work to one serial worker. Worker results return through
 * _inbox under _inboxMutex, marked with the check number they were posted under, and outdated ones
 * are dropped. Show swaps in a finished catalogue, while a failed check keeps what is shown.
 * LoadCached brings back the copy on disk and must be called while the stage is still Idle.
 */
#include "app/webcatalogue/WebCatalogue.h"
#include "app/webcatalogue/CatalogueFetch.h"

#include "app/catalogue/ModsContainer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Ed25519.h"
#include "engine/platform/FreedMemory.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Sha256.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Sprite.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

namespace app::webcatalogue {
namespace {

// Set at the end of the constructor and put back to the previous catalogue by the destructor. No
// lock guards it.
WebCatalogue* gCurrent = nullptr;

// An Ed25519 signature is 64 bytes, or 128 hex digits, so this leaves ample room for the blanks
// that Trim cuts off.
constexpr std::uint64_t kMaxSignatureBytes = 1024;
constexpr std::size_t kMaxShippedPictures = 10000;

// A file that cannot be opened gives an empty text, not an error. The whole file goes into memory,
// so use it only where a download bound has limited the size.
std::string ReadSmallFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "ab12\n" has start 0 and end 3, so 4 characters are kept. A text of blanks alone has no start
// and gives an empty string.
std::string Trim(const std::string& text)
{
    const auto start = text.find_first_not_of(" \t\r\n");
    const auto end = text.find_last_not_of(" \t\r\n");
    return start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
}

// The package's catalogue pictures by SHA-256, as resource paths.
std::shared_ptr<const std::map<std::string, std::string>> IndexShippedPictures(const std::filesystem::path& resources)
{
    auto index = std::make_shared<std::map<std::string, std::string>>();
    std::error_code ec;
    const auto folder = resources / "Catalogue";
    std::size_t seen = 0;
    // A missing folder sets `ec` at once, which leaves the index empty. The bound counts PNG files
    // only, so other files do not use it up.
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end;
         !ec && it != end && seen < kMaxShippedPictures; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".png") {
            continue;
        }
        ++seen;
        const std::string sha = engine::Sha256::OfFile(it->path().string());
        if (!sha.empty()) {
            // "<resources>/Catalogue/maps/a.png" becomes "Catalogue/maps/a": the form Binding
            // hands to Resources::Load, with forward slashes on every platform.
            auto relative = std::filesystem::relative(it->path(), resources, ec).replace_extension().generic_string();
            // emplace keeps the first path for a hash. A second file with the same bytes shows the
            // same picture, so either path will do.
            index->emplace(sha, std::move(relative));
        }
    }
    return index;
}

}  // namespace

// A setting that yields no value leaves the option's default in place. Texts that are not set
// become empty, and an empty address or key keeps checks from running.
WebCatalogueOptions WebCatalogueOptions::FromSettings(std::filesystem::path dataFolder,
                                                      std::filesystem::path resourcesFolder)
{
    WebCatalogueOptions options;
    options.dataFolder = std::move(dataFolder);
    options.resourcesFolder = std::move(resourcesFolder);
    options.url = engine::Settings::String("catalogueUrl").value_or("");
    options.publicKeyHex = engine::Settings::String("cataloguePublicKey").value_or("");
    options.trustedCertificates = engine::Settings::String("trustedCertificatesFile").value_or("");
    if (auto refresh = engine::Settings::Integer("catalogueRefreshSeconds", 1, 30ll * 24 * 3600)) {
        options.refreshSeconds = static_cast<double>(*refresh);
    }
    if (auto timeout = engine::Settings::Integer("catalogueTimeoutSeconds", 1, 600)) {
        options.stallTimeoutSeconds = static_cast<double>(*timeout);
    }
    // The limit is 64 GiB, or 68719476736 bytes, which does not fit 32 bits; the `ll` makes the
    // product 64-bit.
    if (auto bytes = engine::Settings::Integer("cataloguePictureCacheBytes", 1, 64ll * 1024 * 1024 * 1024)) {
        options.pictureCacheBytes = static_cast<std::uint64_t>(*bytes);
    }
    options.limits = CatalogueLimits::FromSettings();
    return options;
}

WebCatalogue::WebCatalogue(WebCatalogueOptions options)
    : _options(std::move(options)),
      _cache(_options.dataFolder / "catalogue"),
      _previous(gCurrent),
      _worker(std::make_unique<engine::SerialWorker>())
{
    // Wall-clock seconds, needed to compare with the entry file's expiry. The `now` that Update
    // receives is another clock, used for the refresh interval; the two must not be mixed.
    if (!_options.now) {
        _options.now = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    }
    // Done before this object has started a request or a worker job, so none of its own downloads
    // can be among the leftovers.
    _cache.RemoveLeftovers();
    PictureOptions pictures;
    pictures.folder = _cache.Folder() / "pictures";
    pictures.incomingFolder = _cache.IncomingFolder();
    pictures.diskBytes = _options.pictureCacheBytes;
    pictures.pictureBytes = _options.limits.pictureBytes;
    pictures.stallTimeoutSeconds = _options.stallTimeoutSeconds;
    pictures.trustedCertificates = _options.trustedCertificates;
    // Shared, because the functions made by Binding hold it weakly and may still be called after
    // this catalogue has gone.
    _pictures = std::make_shared<CataloguePictures>(std::move(pictures));
    gCurrent = this;
}

WebCatalogue::~WebCatalogue()
{
    _entryRequest.reset();
    _signatureRequest.reset();
    _downloads.clear();
    // Worker jobs hold `this` and use _cache and the inbox, so the worker is released here, while
    // those members still exist.
    _worker.reset();
    _pictures.reset();
    // If a newer catalogue has taken over gCurrent, it stays current.
    if (gCurrent == this) {
        gCurrent = _previous;
    }
}

WebCatalogue* WebCatalogue::Current()
{
    return gCurrent;
}

// An address that ends in "/" names a folder and gets the entry file's name added; any other is
// taken as the entry file itself.
std::string WebCatalogue::EntryUrl() const
{
    const std::string& url = _options.url;
    return !url.empty() && url.back() == '/' ? url + kEntryFileName : url;
}

// Resolves against the entry file's folder: "a/b/entry" with "shards/x" keeps the 4 characters
// "a/b/" and gives "a/b/shards/x". An entry without a slash gives the relative path alone.
std::string WebCatalogue::AddressOf(const std::string& entry, const std::string& relative)
{
    const auto slash = entry.find_last_of('/');
    return (slash == std::string::npos ? std::string() : entry.substr(0, slash + 1)) + relative;
}

void WebCatalogue::LoadCached()
{
    if (_options.publicKeyHex.empty() || _stage != Stage::Idle) {
        return;
    }
    _stage = Stage::Loading;
    // The job gets copies, since the options and the wanted languages can change on the main
    // thread while it runs.
    const std::string key = _options.publicKeyHex;
    const CatalogueLimits limits = _options.limits;
    const std::filesystem::path resources = _options.resourcesFolder;
    const std::set<std::string> locales = WantedLocales();
    const std::weak_ptr<CataloguePictures> pictures = _pictures;
    PostToWorker([=, this] {
        WorkerResult result;
        std::error_code ec;
        // Without current.json there is nothing to load. The result then carries neither a
        // catalogue nor an error, so OnWorker returns to Idle without logging.
        if (!std::filesystem::exists(_cache.Folder() / "current.json", ec)) {
            return result;
        }
        result.pictures = IndexShippedPictures(resources);
        // Made inside the load, because the address that the records' pictures are relative to is
        // known only once the stored state has been read.
        const auto extrasFor = [&](const CurrentState& state) { return Binding(state.url, result.pictures, pictures); };
        auto loaded = _cache.Load(key, limits, extrasFor, result.error, &locales);
        if (!loaded) {
            return result;
        }
        result.locales = locales;
        result.loaded = std::move(loaded);
        return result;
    });
}

void WebCatalogue::SetUrl(std::string url)
{
    _options.url = std::move(url);
    // A running check belongs to the old address, so it ends as a failed one: it counts in
    // _finishedChecks and sets _lastFailure. The flag below lets Update start the new check once
    // the stage is Idle.
    if (IsChecking()) {
        Fail("the address changed during the check");
    }
    _isCheckWanted = true;
}

void WebCatalogue::Update(double now)
{
    // The frame that swaps the cached catalogue in does only that.
    const bool wasLoading = _stage == Stage::Loading;
    std::deque<std::pair<std::uint64_t, WorkerResult>> inbox;
    {
        // The lock is held for the swap alone, so the worker can deliver further results while
        // OnWorker handles these.
        std::lock_guard lock(_inboxMutex);
        inbox.swap(_inbox);
    }
    for (auto& [check, result] : inbox) {
        // Tested anew for each result, because handling one can end the check. If two shard
        // results of check 5 arrive together and the first is an error, Finish raises the number
        // to 6 and the second is dropped.
        if (check == _checkNumber && (_stage == Stage::Loading || _stage == Stage::Checking ||
                                      _stage == Stage::Shards || _stage == Stage::Building)) {
            OnWorker(std::move(result));
        }
    }
    if (_stage == Stage::Entry) {
        PollEntry();
    } else if (_stage == Stage::Shards) {
        PollShards();
    }
    TakeLocaleTexts();
    // The languages can change on any frame (and are first known once the
    // localization has read its files): two compares a frame notice it.
    if (const engine::Localization* localization = engine::Localization::Current()) {
        if (localization->SelectedLocale().Code() != _seenLocales.first ||
            localization->DefaultLocale().Code() != _seenLocales.second) {
            _seenLocales = {localization->SelectedLocale().Code(), localization->DefaultLocale().Code()};
            LoadSelectedLocale();
        }
    }
    _pictures->Update(now);
    // Measured from the start of the last check, not its end. Before the first check there is no
    // such time, so only _isCheckWanted can start it. A wish expressed during a check stays set
    // until the stage is Idle again.
    const bool isDue = _lastCheckAt && now - *_lastCheckAt >= _options.refreshSeconds;
    if (_stage == Stage::Idle && !wasLoading && !_options.url.empty() && (_isCheckWanted || isDue)) {
        _isCheckWanted = false;
        _lastCheckAt = now;
        StartCheck();
    }
}

std::unique_ptr<engine::WebRequest> WebCatalogue::Fetch(const std::string& url, const std::filesystem::path& file,
                                                        std::uint64_t bound, std::vector<std::string> headers) const
{
    return FetchToFile(url, file, {bound, _options.stallTimeoutSeconds, _options.trustedCertificates},
                       std::move(headers));
}

void WebCatalogue::StartCheck()
{
    // A new number gives this check its own download names and makes results of earlier jobs
    // outdated.
    ++_checkNumber;
    // Goes through Fail rather than just returning, so the check still counts as finished and
    // whoever waits on that count is released.
    if (_options.publicKeyHex.empty()) {
        _stage = Stage::Entry;
        Fail("no trusted key to check it with (setting \"cataloguePublicKey\")");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(_cache.IncomingFolder(), ec);
    std::vector<std::string> headers;
    // These validators belong to the address the shown catalogue came from. Sent to another
    // address, they could bring a 304 for a file that was never read.
    if (_shownState && _shownState->url == EntryUrl()) {
        if (!_shownState->etag.empty()) {
            headers.push_back("If-None-Match: " + _shownState->etag);
        }
        if (!_shownState->lastModified.empty()) {
            headers.push_back("If-Modified-Since: " + _shownState->lastModified);
        }
    }
    _stage = Stage::Entry;
    const auto folder = _cache.IncomingFolder();
    // The signature is asked for once the entry file has changed: a check
    // that ends in 304 is one request.
    _entryRequest = Fetch(EntryUrl(), folder / fmt::format("entry-{}.download", _checkNumber),
                          _options.limits.entryBytes, std::move(headers));
}

// Called each frame while the stage is Entry. It first waits for the entry file, then asks for the
// signature, then waits for that; when both are there, it hands them to the worker.
void WebCatalogue::PollEntry()
{
    if (!_entryRequest->IsDone()) {
        return;
    }
    if (_entryRequest->ResponseCode() == 304) {
        engine::Log::InfoFormat("catalogue {}: not modified, version {} stays", EntryUrl(), _shownVersion);
        Finish();
        return;
    }
    if (_entryRequest->Error() || _entryRequest->FileError()) {
        Fail(_entryRequest->Error().value_or(_entryRequest->FileError() ? _entryRequest->FileError()->message : ""));
        return;
    }
    // Later frames come through here again while the signature is under way; the null test keeps
    // it to one request per check.
    if (_signatureRequest == nullptr) {
        _signatureRequest =
            Fetch(EntryUrl() + ".sig", _cache.IncomingFolder() / fmt::format("signature-{}.download", _checkNumber),
                  kMaxSignatureBytes, {});
    }
    if (!_signatureRequest->IsDone()) {
        return;
    }
    if (_signatureRequest->Error() || _signatureRequest->FileError()) {
        Fail(fmt::format("{}.sig: {}", EntryUrl(), _signatureRequest->Error().value_or("cannot store the signature")));
        return;
    }
    // Held aside until the worker has accepted the entry file; OnWorker then puts them into the
    // new state, for the headers of later checks.
    _newEtag = _entryRequest->ETag();
    _newLastModified = _entryRequest->LastModified();
    // From here the worker job owns the two files and deletes them. Finish removes them only in
    // stage Entry, so the stage must change before the job is posted.
    _stage = Stage::Checking;
    const auto entryFile = _cache.IncomingFolder() / fmt::format("entry-{}.download", _checkNumber);
    const auto signatureFile = _cache.IncomingFolder() / fmt::format("signature-{}.download", _checkNumber);
    const std::string url = EntryUrl();
    const std::string key = _options.publicKeyHex;
    const CatalogueLimits limits = _options.limits;
    const std::int64_t shownVersion = _shownVersion;
    const std::string shownBytes = _shownState ? _shownState->entryBytes : std::string();
    const std::int64_t now = _options.now();
    PostToWorker([=, this] {
        WorkerResult result;
        const std::string bytes = ReadSmallFile(entryFile);
        const std::string signature = Trim(ReadSmallFile(signatureFile));
        std::error_code ec;
        std::filesystem::remove(entryFile, ec);
        std::filesystem::remove(signatureFile, ec);
        std::string reason;
        // The signature covers the exact bytes received, so it is checked on them before any
        // parsing; a file that does not verify is not interpreted at all.
        if (!engine::Ed25519::Verify(key, bytes, signature, reason)) {
            result.error = fmt::format("{}.sig: {}", url, reason);
            return result;
        }
        auto entry = ParseEntryFile(bytes, url, limits);
        if (!entry.value) {
            result.error = entry.error;
            return result;
        }
        // With version 7 shown, 6 is refused while 7 and 8 go on. The same version with different
        // bytes is therefore built and shown as well.
        if (entry.value->version < shownVersion) {
            result.error = fmt::format("version {} is lower than version {} shown (a rollback, refused)",
                                       entry.value->version, shownVersion);
            return result;
        }
        // An entry that expires at this very second already counts as expired. This comes before
        // the test for equal bytes, so even the catalogue now shown is reported once it has
        // expired.
        if (entry.value->expires <= now) {
            result.error =
                fmt::format("the entry file expired at {} (a frozen catalogue, refused)", entry.value->expiresText);
            return result;
        }
        // Catches servers that send the whole file again instead of a 304: nothing is built when
        // the bytes match those shown.
        if (bytes == shownBytes) {
            result.isUnchanged = true;
            return result;
        }
        // Shards the cache already has are not fetched again, so an update downloads only what
        // changed.
        for (const ShardRef& shard : entry.value->shards) {
            if (!_cache.HasShard(shard)) {
                result.missing.push_back(shard);
            }
        }
        // The cache keeps exactly the bytes that were signed.
        result.entry = std::move(*entry.value);
        result.loaded.emplace();
        result.loaded->state.url = url;
        result.loaded->state.entryBytes = bytes;
        result.loaded->state.signatureHex = signature;
        return result;
    });
}

// Runs a job on the worker and brings its result back to Update. The check number is taken here,
// at posting, so a job that ends after its check is recognised as outdated.
void WebCatalogue::PostToWorker(std::function<WorkerResult()> job)
{
    const std::uint64_t check = _checkNumber;
    ++_workerJobs;
    _worker->Post([this, check, job = std::move(job)] {
        WorkerResult result = job();
        // A catalogue read or built leaves hundreds of megabytes freed.
        if (result.loaded) {
            engine::ReturnFreedMemory();
        }
        std::lock_guard lock(_inboxMutex);
        _inbox.emplace_back(check, std::move(result));
        // Lowered only after the result is in the inbox, so a count of zero means that these jobs
        // have all delivered. Jobs posted straight to _worker are not counted.
        --_workerJobs;
    });
}

// Takes one worker result on the main thread; the current stage tells which job it came from.
// Update has already dropped results of other checks.
void WebCatalogue::OnWorker(WorkerResult result)
{
    if (_stage == Stage::Loading) {
        // Loading the stored copy is not a check: a failure here is logged, but sets no
        // _lastFailure and does not raise _finishedChecks.
        _stage = Stage::Idle;
        if (result.loaded) {
            _shippedPictures = std::move(result.pictures);
            if (!result.loaded->remade.empty()) {
                engine::Log::InfoFormat("catalogue cache: {}; made again from the shards", result.loaded->remade);
            }
            Show(std::move(*result.loaded), std::move(result.locales));
        } else if (!result.error.empty()) {
            engine::Log::ErrorFormat("catalogue cache: {}; showing the shipped catalogue", result.error);
        }
        return;
    }
    if (!result.error.empty()) {
        Fail(result.error);
        return;
    }
    if (_stage == Stage::Checking) {
        if (result.isUnchanged) {
            engine::Log::InfoFormat("catalogue {}: unchanged, version {} stays", EntryUrl(), _shownVersion);
            Finish();
            return;
        }
        _newEntry = std::move(result.entry);
        // The Checking job filled only the state of `loaded`; records and texts are added by the
        // Building job.
        CurrentState state = std::move(result.loaded->state);
        state.etag = _newEtag;
        state.lastModified = _newLastModified;
        _newState = std::move(state);
        _shardsToFetch.assign(result.missing.begin(), result.missing.end());
        _shardsPending = static_cast<int>(_shardsToFetch.size());
        _stage = Stage::Shards;
        // With nothing to download, no shard result would arrive to move the check on, so building
        // starts here.
        if (_shardsPending == 0) {
            StartBuilding();
        } else {
            StartShardDownloads();
        }
        return;
    }
    if (_stage == Stage::Shards) {
        // One shard stored.
        if (--_shardsPending > 0) {
            StartShardDownloads();
        } else {
            StartBuilding();
        }
        return;
    }
    if (_stage == Stage::Building && result.loaded) {
        // Set only if this build had to index the shipped pictures itself; otherwise the index
        // already held stays.
        if (result.pictures) {
            _shippedPictures = std::move(result.pictures);
        }
        Show(std::move(*result.loaded), std::move(result.locales));
        // Once nothing shows the old catalogue, what only it named goes.
        _worker->Post([this, state = *_shownState, entry = *_shownEntry] { _cache.Prune(state, entry); });
        Finish();
    }
}

void WebCatalogue::StartBuilding()
{
    _stage = Stage::Building;
    // Copies, because Finish resets _newEntry and _newState and may do so while the job still
    // runs, for example when the address changes.
    const EntryFile entry = *_newEntry;
    const CurrentState state = *_newState;
    const CatalogueLimits limits = _options.limits;
    const std::shared_ptr<const std::map<std::string, std::string>> shipped = _shippedPictures;
    const std::set<std::string> locales = WantedLocales();
    const std::filesystem::path resources = _options.resourcesFolder;
    const std::weak_ptr<CataloguePictures> pictures = _pictures;
    PostToWorker([=, this] {
        WorkerResult built;
        LoadedCatalogue loaded;
        loaded.state = state;
        loaded.entry = entry;
        // Hashing every shipped picture is slow, so it is done only when no earlier load or build
        // has left an index.
        built.pictures = shipped != nullptr ? nullptr : IndexShippedPictures(resources);
        // The compact file is whole and opened before current.json names it.
        if (!_cache.WriteCompact(loaded.state, entry, limits, built.error)) {
            return built;
        }
        loaded.records = _cache.OpenCompact(
            loaded.state, Binding(state.url, shipped != nullptr ? shipped : built.pictures, pictures), built.error);
        if (loaded.records == nullptr) {
            return built;
        }
        auto strings = _cache.ReadStrings(entry, limits, &locales, built.error);
        // current.json is written last. If any step before it fails, it still names the previous
        // catalogue, and the next start loads that one.
        if (!strings || !_cache.WriteCurrent(loaded.state, built.error)) {
            return built;
        }
        loaded.strings = std::move(*strings);
        built.locales = locales;
        built.loaded = std::move(loaded);
        return built;
    });
}

void WebCatalogue::StartShardDownloads()
{
    // At least one download runs even if parallelShards is 0 or less; otherwise the check would
    // wait forever. With 5 missing and 2 in parallel, two start now and another is started as
    // stored shards report back.
    while (!_shardsToFetch.empty() && static_cast<int>(_downloads.size()) < std::max(1, _options.parallelShards)) {
        ShardRef shard = std::move(_shardsToFetch.front());
        _shardsToFetch.pop_front();
        Download download;
        download.url = AddressOf(EntryUrl(), shard.path);
        download.file = _cache.IncomingFolder() / (shard.sha256 + ".download");
        // The size named in the signed entry file is the download's upper bound.
        download.request = Fetch(download.url, download.file, shard.size, {});
        download.shard = std::move(shard);
        _downloads.push_back(std::move(download));
    }
}

void WebCatalogue::PollShards()
{
    for (auto it = _downloads.begin(); it != _downloads.end();) {
        if (!it->request->IsDone()) {
            ++it;
            continue;
        }
        if (it->request->Error() || it->request->FileError()) {
            const std::string reason = it->request->Error().value_or(
                it->request->FileError() ? it->request->FileError()->message : "cannot store it");
            // Fail calls Finish, which clears _downloads and so invalidates `it`; the loop has to
            // be left at once.
            Fail(fmt::format("{}: {}", it->url, reason));
            return;
        }
        const ShardRef shard = it->shard;
        const std::filesystem::path file = it->file;
        const std::string url = it->url;
        // Taken off the list before the job is posted: Finish deletes the files of listed
        // downloads, and this one now belongs to the worker. The values above are copies because
        // the erase destroys their source.
        it = _downloads.erase(it);
        PostToWorker([=, this] {
            WorkerResult stored;
            _cache.StoreShard(shard, file, url, stored.error);
            return stored;
        });
    }
}

// Ends the check without touching the shown version, records or texts. Version 0 stands for the
// shipped catalogue.
void WebCatalogue::Fail(const std::string& reason)
{
    const std::string kept = _shownVersion > 0 ? fmt::format("version {}", _shownVersion) : "the shipped catalogue";
    _lastFailure = reason;
    engine::Log::ErrorFormat("catalogue {}: {}; keeping {}", EntryUrl(), reason, kept);
    Finish();
}

// The one way out of a check, whether it succeeded, found nothing new or failed. It clears
// everything the check gathered, so the next one starts from a clean state.
void WebCatalogue::Finish()
{
    // Requests still running remove their files as they are released; the
    // files of finished ones go here, unless a worker job has taken them over.
    _entryRequest.reset();
    _signatureRequest.reset();
    std::error_code ignored;
    // The stage and the check number are both needed to know and name these files, so this comes
    // before either is changed below.
    if (_stage == Stage::Entry) {
        std::filesystem::remove(_cache.IncomingFolder() / fmt::format("entry-{}.download", _checkNumber), ignored);
        std::filesystem::remove(_cache.IncomingFolder() / fmt::format("signature-{}.download", _checkNumber), ignored);
    }
    for (const Download& download : _downloads) {
        std::filesystem::remove(download.file, ignored);
    }
    _downloads.clear();
    _shardsToFetch.clear();
    _shardsPending = 0;
    _newEntry.reset();
    _newState.reset();
    // A later job of this check is dropped by its number.
    ++_checkNumber;
    _stage = Stage::Idle;
    // Failed and unchanged checks count too; the refresh-catalogue command waits for this number
    // to grow.
    ++_finishedChecks;
}

// Makes the function that completes a record with its address and pictures. It owns its copies and
// holds the picture loader weakly, so it does not depend on this object's lifetime and does not
// keep the loader alive.
RecordExtras WebCatalogue::Binding(std::string url, std::shared_ptr<const std::map<std::string, std::string>> shipped,
                                   std::weak_ptr<CataloguePictures> pictures)
{
    RecordExtras extras;
    extras.bind = [url = std::move(url), shipped = std::move(shipped), pictures = std::move(pictures)](
                      ModData& record, const nlohmann::json& json) {
        // Its file address is relative to where this catalogue was read.
        record.CatalogueUrl = url;
        std::string error;
        const auto refs = ReadRecordPictures(json, error);
        // A record whose picture list cannot be read keeps its address and goes on without these
        // pictures.
        if (!refs) {
            engine::Log::ErrorFormat("catalogue {}: record \"{}\": {}", url, record.Id(), error);
            return;
        }
        const std::shared_ptr<CataloguePictures> loader = pictures.lock();
        auto sprite = [&](const PictureRef& ref) -> std::shared_ptr<engine::Sprite> {
            // A picture that came with the app is used first, matched by hash, which saves a
            // download. If it is not shipped or does not load, the loader is asked; once the
            // loader has gone, the sprite is null.
            if (shipped != nullptr) {
                if (auto found = shipped->find(ref.sha256); found != shipped->end()) {
                    if (auto own = engine::Resources::Load<engine::Sprite>(found->second)) {
                        return own;
                    }
                }
            }
            return loader != nullptr ? loader->SpriteFor(ref.sha256, AddressOf(url, ref.path)) : nullptr;
        };
        if (refs->icon) {
            record.Icon = sprite(*refs->icon);
        }
        // Cleared first, so that binding a record twice does not double its screenshots. A null
        // sprite is still added below, which keeps positions in line with the published list.
        record.Screenshots.clear();
        for (const PictureRef& shot : refs->screenshots) {
            record.Screenshots.push_back(sprite(shot));
        }
    };
    return extras;
}

// Swaps in a catalogue on the main thread. Texts, records and the shown state all change before
// OnChanged is invoked, so listeners see them together.
void WebCatalogue::Show(LoadedCatalogue loaded, std::set<std::string> locales)
{
    engine::Localization::TableTexts oldTexts = std::move(loaded.strings);
    if (engine::Localization* localization = engine::Localization::Current()) {
        // The variable now holds the replaced texts, which the worker frees below. Without a
        // localization it still holds the new ones, and those are freed instead.
        oldTexts = localization->ReplaceStringTable(kStringsTable, std::move(oldTexts));
    }
    // Counted now, because the records are moved into the container before the log line is
    // written.
    const std::size_t count = loaded.records->Count();
    std::shared_ptr<const CompactCatalogue> replaced;
    if (auto container = engine::Resources::Load<ModsContainer>(ModsContainer::kResourcePath)) {
        replaced = container->SetRecords(std::move(loaded.records));
    }
    _shownVersion = loaded.entry.version;
    _shownState = std::move(loaded.state);
    _shownEntry = std::move(loaded.entry);
    _shownLocales = std::move(locales);
    engine::Log::InfoFormat("catalogue {}: showing version {} ({} records)", _shownState->url, _shownVersion, count);
    ModsContainer::OnChanged().Invoke();
    // The pages show the new records now: the pictures that only the old
    // ones showed go.
    _pictures->ForgetUnused();
    // What the new catalogue replaced is freed on the worker, not in the
    // frame: records and texts are plain data, and a picture that goes with
    // them is one that nothing shows any more (the renderer holds textures
    // only weakly).
    _worker->Post([texts = std::move(oldTexts), records = std::move(replaced)]() mutable {
        texts.clear();
        records.reset();
        engine::ReturnFreedMemory();
    });
    // The locale may have changed while this catalogue was read.
    LoadSelectedLocale();
}

// Codes are lowered, so "de-DE" becomes "de-de". The set merges equal default and selected
// languages into one, and is empty when there is no localization yet.
std::set<std::string> WebCatalogue::WantedLocales()
{
    std::set<std::string> locales;
    if (const engine::Localization* localization = engine::Localization::Current()) {
        for (const engine::Locale* locale : {&localization->DefaultLocale(), &localization->SelectedLocale()}) {
            std::string code = locale->Code();
            // The character is taken as unsigned, since tolower is undefined for negative values.
            std::transform(code.begin(), code.end(), code.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            locales.insert(std::move(code));
        }
    }
    return locales;
}

void WebCatalogue::LoadSelectedLocale()
{
    std::set<std::string> wanted = WantedLocales();
    // Both sets are sorted, as std::includes requires. With {"en"} shown, {"de", "en"} starts a
    // load; with {"de", "en"} shown, {"en"} does not. Only one load runs at a time;
    // TakeLocaleTexts asks again after it.
    if (!_shownEntry || _isLocaleLoading ||
        std::includes(_shownLocales.begin(), _shownLocales.end(), wanted.begin(), wanted.end())) {
        return;
    }
    _isLocaleLoading = true;
    PostLocaleJob(std::move(wanted));
}

void WebCatalogue::PostLocaleJob(std::set<std::string> locales)
{
    const EntryFile entry = *_shownEntry;
    const CatalogueLimits limits = _options.limits;
    const std::int64_t version = _shownVersion;
    // Posted directly, not through PostToWorker, because this job belongs to no check and must
    // survive the start or end of one. The version stored in the result tells whether it still
    // fits the catalogue shown.
    _worker->Post([this, entry, limits, version, locales = std::move(locales)] {
        LocaleTexts texts;
        texts.version = version;
        texts.locales = locales;
        texts.strings = _cache.ReadStrings(entry, limits, &locales, texts.error);
        std::lock_guard lock(_inboxMutex);
        // One slot is enough, as _isLocaleLoading stays set until the main thread has taken the
        // result.
        _localeTexts = std::move(texts);
    });
}

void WebCatalogue::TakeLocaleTexts()
{
    std::optional<LocaleTexts> arrived;
    {
        std::lock_guard lock(_inboxMutex);
        arrived.swap(_localeTexts);
    }
    if (!arrived) {
        return;
    }
    // Cleared first, or the calls of LoadSelectedLocale below would return without doing anything.
    _isLocaleLoading = false;
    // A new catalogue was shown while these texts were read: texts of version 4 must not appear
    // with the records of version 5, so they are dropped and read again if still needed.
    if (arrived->version != _shownVersion) {
        LoadSelectedLocale();
        return;
    }
    // Not tried again at once, which would repeat a failing read frame after frame. The next
    // change of language or catalogue starts a new attempt.
    if (!arrived->strings) {
        engine::Log::ErrorFormat("catalogue cache: {}; its texts stay in the languages held", arrived->error);
        return;
    }
    engine::Localization::TableTexts oldTexts = std::move(*arrived->strings);
    if (engine::Localization* localization = engine::Localization::Current()) {
        oldTexts = localization->ReplaceStringTable(kStringsTable, std::move(oldTexts));
    }
    // Replaced, not merged, because the string table was replaced as a whole and now holds just
    // these languages.
    _shownLocales = std::move(arrived->locales);
    ModsContainer::OnChanged().Invoke();
    _worker->Post([texts = std::move(oldTexts)]() mutable { texts.clear(); });
    // The language may have been changed again during the read; this loads the newer choice if it
    // is not covered.
    LoadSelectedLocale();
}

void InstallWebCatalogue(engine::Runtime& runtime)
{
    const engine::ResourceCache* resources = engine::ResourceCache::Current();
    auto catalogue = std::make_shared<WebCatalogue>(WebCatalogueOptions::FromSettings(
        engine::Paths::PersistentDataPath(), resources != nullptr ? resources->Root() : std::filesystem::path()));
    // Called before the first Update, so the stage is already Loading and a first check waits
    // until the stored copy has been dealt with.
    catalogue->LoadCached();
    // The system's function shares ownership of the catalogue, which therefore lives as long as
    // the runtime keeps that function. The time passed in is in seconds, the unit of
    // refreshSeconds.
    runtime.AddSystem(engine::FramePhase::AfterUpdate,
                      [catalogue] { catalogue->Update(engine::Time::RealtimeSinceStartup()); });
}

}  // namespace app::webcatalogue
