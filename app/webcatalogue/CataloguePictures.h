// The published catalogue's pictures, loaded when something shows them.
// Each picture a record names (by its SHA-256) gets a sprite of its own
// that shows the placeholder (no texture) until the picture arrives; a row
// or a page that shows it raises ModsContainer::OnPictureShown, and then:
//     the disk cache has it      a worker reads and decodes it
//     it has not                 it is fetched (a few at a time, the last
//                                wanted first), and the worker checks its
//                                size and hash, stores it and decodes it
// and the sprite takes the texture on the main thread. A picture that does
// not check out (a hash or size that differs, a file that does not decode)
// is logged once and keeps the placeholder; one that cannot be fetched
// (offline, a server down) keeps it too, logged once until a picture
// arrives again, and is asked for again after a while. Decoded pictures
// are bounded in memory as well: past the bound, the least recently shown
// go back to the placeholder and load again when shown.
//
// Main thread only, apart from its worker, which alone touches the disk.
#pragma once

#include "app/webcatalogue/PictureCache.h"
#include "engine/async/SerialWorker.h"
#include "engine/core/Event.h"
#include "engine/platform/WebRequest.h"
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace app::webcatalogue {

struct PictureOptions {
    // The disk cache's folder, and where downloads are written first.
    std::filesystem::path folder;
    std::filesystem::path incomingFolder;
    std::uint64_t diskBytes = 64ull * 1024 * 1024;
    std::uint64_t memoryBytes = 64ull * 1024 * 1024;
    // A picture's own bound.
    std::uint64_t pictureBytes = 8ull * 1024 * 1024;
    double stallTimeoutSeconds = 20.0;
    // Certificate authorities https trusts instead of the system's.
    std::filesystem::path trustedCertificates;
    int parallelFetches = 4;
    // Pictures wanted and not yet fetched; past it the first wanted are
    // dropped (a list scrolled fast has left them behind).
    std::size_t queueLength = 64;
    // How long a picture that could not be fetched waits before it is
    // asked for again.
    double retrySeconds = 60.0;
};

class CataloguePictures {
public:
    explicit CataloguePictures(PictureOptions options);
    ~CataloguePictures();
    CataloguePictures(const CataloguePictures&) = delete;
    CataloguePictures& operator=(const CataloguePictures&) = delete;

    // The sprite of the picture named `sha256`, fetched from `url` when it
    // is shown and not in the disk cache; one sprite per picture.
    std::shared_ptr<engine::Sprite> SpriteFor(const std::string& sha256, const std::string& url);
    // Forgets the pictures that no record shows any more.
    void ForgetUnused();

    // A sprite is shown: loads its picture, if it is one of these.
    void Want(const engine::Sprite* sprite);
    // Once a frame, with the unscaled seconds since start.
    void Update(double now);

    // Whether nothing is being read, fetched or stored.
    bool IsIdle() const;
    // How many pictures have a sprite now.
    std::size_t Count() const { return _pictures.size(); }
    // Pictures made between two sweeps of those that nothing shows.
    static constexpr std::size_t kPicturesBetweenSweeps = 512;

private:
    enum class State { Placeholder, Reading, Queued, Fetching, Storing, Shown, Refused };
    struct Picture {
        std::shared_ptr<engine::Sprite> sprite;
        std::string url;
        State state = State::Placeholder;
        double retryAt = 0.0;
        std::uint64_t memoryBytes = 0;
        // Its place in `_shown` while it has its texture.
        std::list<std::string>::iterator shownPlace;
    };
    struct Fetch {
        std::string sha256;
        std::unique_ptr<engine::WebRequest> request;
        std::filesystem::path file;
    };
    struct Result {
        std::string sha256;
        std::shared_ptr<engine::Texture2D> texture;
        bool isStored = true;
        std::string error;
    };

    void StartFetches();
    void PollFetches();
    void OnResult(Result result);
    void ShowTexture(Picture& picture, const std::string& sha256, std::shared_ptr<engine::Texture2D> texture);
    void Unshow(Picture& picture);
    void Post(std::function<Result()> job);
    static Result Decode(const std::string& sha256, const std::filesystem::path& file, const std::string& url);

    PictureOptions _options;
    std::unordered_map<std::string, Picture> _pictures;
    std::unordered_map<const engine::Sprite*, std::string> _bySprite;
    // The last wanted first.
    std::deque<std::string> _queue;
    std::vector<Fetch> _fetches;
    // Pictures with their textures, the last shown first.
    std::list<std::string> _shown;
    std::uint64_t _shownBytes = 0;
    std::size_t _forgetAt = kPicturesBetweenSweeps;
    double _now = 0.0;
    std::uint64_t _fetchNumber = 0;
    bool _isOfflineLogged = false;
    engine::ScopedSubscription _shownSubscription;

    // The worker's alone.
    PictureCache _cache;

    mutable std::mutex _inboxMutex;
    std::deque<Result> _inbox;
    int _jobs = 0;
    // Last: joined first, so that no job outlives the fields it touches.
    std::unique_ptr<engine::SerialWorker> _worker;
};

}  // namespace app::webcatalogue
