// The app's published catalogue: shows the last good one from the cache at
// start (or leaves the shipped one), and with an address set checks the
// web for a newer one at start and then at most once per refresh interval.
//
// A check, step by step: the entry file is fetched with the validators of
// the last answer (a 304 ends it: one request), then its signature; a worker checks the
// signature against the trusted key, refuses a lower version (rollback) and
// an expired entry file (freeze), and names the shards the cache lacks;
// those are fetched (a few at a time), and the worker checks each one's size
// and SHA-256 and stores it. Once every piece has checked out the worker
// writes the records into the cache's compact file, reads the texts and
// makes the catalogue current in the cache, and the main thread swaps it
// in, in one step: the records and their texts. A record is made from the
// compact file when something asks for it, and its pictures are bound to it
// then. Any failure keeps what is shown and logs one line naming the
// address and the reason.
//
// Transfers run on the platform's transfer worker, checking and parsing on
// a worker of this object's; the main thread starts requests, polls them
// once a frame and swaps. Main thread only, apart from that worker.
#pragma once

#include "app/catalogue/CompactCatalogue.h"
#include "app/webcatalogue/CatalogueCache.h"
#include "app/webcatalogue/CatalogueFormat.h"
#include "app/webcatalogue/CataloguePictures.h"
#include "engine/async/SerialWorker.h"
#include "engine/platform/WebRequest.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace app::webcatalogue {

struct WebCatalogueOptions {
    std::filesystem::path dataFolder;
    // The package's resources, whose catalogue pictures need no network.
    std::filesystem::path resourcesFolder;
    // The entry file's address (a folder address ending in '/' names its
    // catalogue.json); empty: no checks, the shipped catalogue stays.
    std::string url;
    std::string publicKeyHex;
    double refreshSeconds = 6 * 3600.0;
    double stallTimeoutSeconds = 20.0;
    // Certificate authorities https trusts instead of the system's (a local
    // test server's); empty: the system's.
    std::filesystem::path trustedCertificates;
    int parallelShards = 4;
    // The disk cache of pictures fetched on demand.
    std::uint64_t pictureCacheBytes = 64ull * 1024 * 1024;
    CatalogueLimits limits;
    // Seconds since 1970 (UTC), for the expiry check.
    std::function<std::int64_t()> now;

    // The settings: catalogueUrl, cataloguePublicKey, catalogueRefreshSeconds,
    // catalogueTimeoutSeconds, cataloguePictureCacheBytes, trustedCertificatesFile
    // and the size bounds.
    static WebCatalogueOptions FromSettings(std::filesystem::path dataFolder, std::filesystem::path resourcesFolder);
};

class WebCatalogue {
public:
    explicit WebCatalogue(WebCatalogueOptions options);
    ~WebCatalogue();
    WebCatalogue(const WebCatalogue&) = delete;
    WebCatalogue& operator=(const WebCatalogue&) = delete;

    // The instance made last and still alive, or null.
    static WebCatalogue* Current();

    // Reads the cached catalogue on the worker and, if it is a good one,
    // swaps it in on a later frame; the shipped one shows until then. The
    // first check waits for it (it needs the cached version and validators).
    void LoadCached();
    // Another address; the next frame starts a check of it.
    void SetUrl(std::string url);
    const std::string& Url() const { return _options.url; }
    void SetPublicKey(std::string publicKeyHex) { _options.publicKeyHex = std::move(publicKeyHex); }
    // A check on the next frame, whatever the interval says.
    void RequestCheck() { _isCheckWanted = true; }
    // Once a frame, with the unscaled seconds since start.
    void Update(double now);

    bool IsLoading() const { return _stage == Stage::Loading; }
    // Whether the texts of a language just selected are being read.
    bool IsReadingTexts() const { return _isLocaleLoading; }
    bool IsChecking() const { return _stage != Stage::Idle && _stage != Stage::Loading; }
    // The version shown; 0 while the shipped catalogue is.
    std::int64_t ShownVersion() const { return _shownVersion; }
    // Checks that ended (well or not) since start, and how the last one went.
    int FinishedChecks() const { return _finishedChecks; }
    const std::string& LastFailure() const { return _lastFailure; }
    const CataloguePictures& Pictures() const { return *_pictures; }

private:
    enum class Stage { Idle, Loading, Entry, Checking, Shards, Building };
    struct Download {
        std::unique_ptr<engine::WebRequest> request;
        std::filesystem::path file;
        ShardRef shard;
        std::string url;
    };
    struct WorkerResult {
        std::string error;
        std::optional<EntryFile> entry;
        std::vector<ShardRef> missing;
        std::optional<LoadedCatalogue> loaded;
        bool isUnchanged = false;
        std::shared_ptr<const std::map<std::string, std::string>> pictures;
        // The locales whose texts `loaded` holds.
        std::set<std::string> locales;
    };

    void StartCheck();
    std::unique_ptr<engine::WebRequest> Fetch(const std::string& url, const std::filesystem::path& file,
                                              std::uint64_t bound, std::vector<std::string> headers) const;
    void PollEntry();
    void PollShards();
    void StartShardDownloads();
    void StartBuilding();
    void OnWorker(WorkerResult result);
    void Fail(const std::string& reason);
    void Finish();
    void Show(LoadedCatalogue loaded, std::set<std::string> locales);
    void PostLocaleJob(std::set<std::string> locales);
    // What completes a published record as it is made from the compact
    // file: it learns the address of the catalogue it came from (`url`), and
    // its pictures get sprites, the package's own for a picture it ships
    // (`shipped`), else ones that load when shown.
    static RecordExtras Binding(std::string url, std::shared_ptr<const std::map<std::string, std::string>> shipped,
                                std::weak_ptr<CataloguePictures> pictures);
    // `relative` resolved against the entry file at `entryUrl`.
    static std::string AddressOf(const std::string& entryUrl, const std::string& relative);
    std::string EntryUrl() const;
    void PostToWorker(std::function<WorkerResult()> job);
    // The locales whose texts are held: the default one and the selected
    // one (lowercase codes); the others are read from the cache when one is
    // selected.
    static std::set<std::string> WantedLocales();
    // Reads the selected locale's texts of the shown catalogue if they are
    // not held; they replace the held ones on a later frame.
    void LoadSelectedLocale();
    void TakeLocaleTexts();

    WebCatalogueOptions _options;
    CatalogueCache _cache;
    WebCatalogue* _previous = nullptr;
    Stage _stage = Stage::Idle;
    bool _isCheckWanted = true;
    std::optional<double> _lastCheckAt;
    std::int64_t _shownVersion = 0;
    std::optional<CurrentState> _shownState;
    std::optional<EntryFile> _shownEntry;
    std::set<std::string> _shownLocales;
    // The selected and the default locale's codes, as last seen.
    std::pair<std::string, std::string> _seenLocales;
    int _finishedChecks = 0;
    std::string _lastFailure;
    std::uint64_t _checkNumber = 0;

    // The check in progress.
    std::unique_ptr<engine::WebRequest> _entryRequest;
    std::unique_ptr<engine::WebRequest> _signatureRequest;
    std::optional<EntryFile> _newEntry;
    std::optional<CurrentState> _newState;
    std::string _newEtag;
    std::string _newLastModified;
    std::deque<ShardRef> _shardsToFetch;
    std::vector<Download> _downloads;
    int _shardsPending = 0;

    // Pictures of the package, by SHA-256, found once by the worker.
    std::shared_ptr<const std::map<std::string, std::string>> _shippedPictures;

    // Shared, so that the records made later hold it weakly.
    std::shared_ptr<CataloguePictures> _pictures;

    // Texts of another locale read on the worker, for the version shown.
    struct LocaleTexts {
        std::int64_t version = 0;
        std::set<std::string> locales;
        std::optional<CatalogueContent::Strings> strings;
        std::string error;
    };
    std::optional<LocaleTexts> _localeTexts;
    bool _isLocaleLoading = false;

    std::mutex _inboxMutex;
    std::deque<std::pair<std::uint64_t, WorkerResult>> _inbox;
    std::atomic<int> _workerJobs{0};
    // Last: joined first, so that no job outlives the fields it touches.
    std::unique_ptr<engine::SerialWorker> _worker;
};

// Makes the app's instance from the settings, shows the cached catalogue
// and runs its checks once a frame; it lives as long as the runtime.
void InstallWebCatalogue(engine::Runtime& runtime);

}  // namespace app::webcatalogue
