/*
 * Loads pictures on demand and hands each finished texture to the sprite given out earlier for its
 * SHA-256. A shown sprite starts a disk read on the worker; a miss comes back through the inbox,
 * joins the queue, becomes a fetch, and then returns to the worker to be stored and decoded. The
 * state in each map entry says which of these steps owns the picture, and the main thread alone
 * changes it. Worker jobs take copies of what they need and answer through the inbox, so progress
 * depends on Update being called regularly.
 */
#include "app/webcatalogue/CataloguePictures.h"
#include "app/webcatalogue/CatalogueFetch.h"

#include "app/catalogue/ModsContainer.h"
#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/ui/ImageDecoder.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace app::webcatalogue {
namespace {

// Failures of the way to the server rather than of the picture.
bool IsOffline(engine::TransferFailure failure)
{
    switch (failure) {
    case engine::TransferFailure::CannotResolve:
    case engine::TransferFailure::CannotConnect:
    case engine::TransferFailure::ReceiveFailed:
    case engine::TransferFailure::NoData:
    case engine::TransferFailure::TimedOut:
    case engine::TransferFailure::TlsConnection:
        return true;
    // Any other failure makes PollFetches refuse the picture, which is then not asked for again
    // while its record lives.
    default:
        return false;
    }
}

}  // namespace

CataloguePictures::CataloguePictures(PictureOptions options)
    : _options(std::move(options)),
      _cache(_options.folder, _options.diskBytes),
      _worker(std::make_unique<engine::SerialWorker>())
{
    _shownSubscription = engine::ScopedSubscription(ModsContainer::OnPictureShown(),
                                                    [this](const engine::Sprite* sprite) { Want(sprite); });
    // Posted straight to the worker, not through Post, so it yields no Result and IsIdle does not
    // count it.
    _worker->Post([this] { _cache.Open(); });
}

CataloguePictures::~CataloguePictures()
{
    // Dropped first, so that no shown event can call Want and post a job while the rest is being
    // taken down.
    _shownSubscription = {};
    // Released requests remove their files.
    _fetches.clear();
    _worker.reset();
}

std::shared_ptr<engine::Sprite> CataloguePictures::SpriteFor(const std::string& sha256, const std::string& url)
{
    // Records are made as rows show them and dropped as they scroll away:
    // what they left is swept now and then, so that the pictures known
    // stay near the ones something shows.
    if (_pictures.size() >= _forgetAt && !_pictures.contains(sha256)) {
        ForgetUnused();
        // If a sweep at 512 pictures leaves 100, the next one waits until 612. Without moving the
        // mark, a catalogue with many live sprites would be swept for every new picture.
        _forgetAt = _pictures.size() + kPicturesBetweenSweeps;
    }
    Picture& picture = _pictures[sha256];
    if (picture.sprite == nullptr) {
        picture.sprite = std::make_shared<engine::Sprite>();
        // The raw pointer stays a valid key because the Picture owns the sprite; ForgetUnused
        // removes both entries together.
        _bySprite.emplace(picture.sprite.get(), sha256);
    }
    // The latest address wins, but a read or fetch already under way keeps the one it started
    // with.
    picture.url = url;
    return picture.sprite;
}

void CataloguePictures::ForgetUnused()
{
    for (auto it = _pictures.begin(); it != _pictures.end();) {
        Picture& picture = it->second;
        const bool isBusy =
            picture.state == State::Reading || picture.state == State::Fetching || picture.state == State::Storing;
        // A count of 1 means that only this map holds the sprite. Busy pictures stay even then,
        // because PollFetches looks up a fetch's picture with at(), which throws if the entry is
        // gone.
        if (picture.sprite.use_count() > 1 || isBusy) {
            ++it;
            continue;
        }
        if (picture.state == State::Shown) {
            Unshow(picture);
        }
        // StartFetches and the trimming in OnResult use at() on queued names, so a name must leave
        // the queue before its picture goes.
        std::erase(_queue, it->first);
        _bySprite.erase(picture.sprite.get());
        it = _pictures.erase(it);
    }
}

// Acts by state: a shown picture becomes the most recent, a queued one moves to the front, and an
// idle one whose retry time has come starts a disk read. Those in progress or refused are left
// alone, so showing a sprite repeatedly starts no second load.
void CataloguePictures::Want(const engine::Sprite* sprite)
{
    const auto found = sprite != nullptr ? _bySprite.find(sprite) : _bySprite.end();
    if (found == _bySprite.end()) {
        return;
    }
    const std::string& sha256 = found->second;
    Picture& picture = _pictures.at(sha256);
    if (picture.state == State::Shown) {
        // Splicing moves the list node itself, so the iterator in shownPlace stays valid.
        _shown.splice(_shown.begin(), _shown, picture.shownPlace);
        return;
    }
    if (picture.state == State::Queued) {
        std::erase(_queue, sha256);
        _queue.push_front(sha256);
        return;
    }
    if (picture.state != State::Placeholder || _now < picture.retryAt) {
        return;
    }
    picture.state = State::Reading;
    // Copied because the worker must not look into the map, which the main thread may change
    // meanwhile.
    const std::string url = picture.url;
    Post([this, sha256, url] {
        const auto file = _cache.Find(sha256);
        if (!file) {
            Result result;
            result.sha256 = sha256;
            result.isStored = false;
            return result;
        }
        return Decode(sha256, *file, url);
    });
}

void CataloguePictures::Update(double now)
{
    // Set before the steps below, since PollFetches counts retry times from it.
    _now = now;
    std::deque<Result> inbox;
    {
        std::lock_guard lock(_inboxMutex);
        // Swapped out under the lock and handled after it, so the worker is not held up while
        // textures are set.
        inbox.swap(_inbox);
    }
    for (Result& result : inbox) {
        OnResult(std::move(result));
    }
    // Polling comes before starting, so a finished fetch frees its slot in the same frame, and a
    // cache miss just taken from the inbox can use it.
    PollFetches();
    StartFetches();
}

bool CataloguePictures::IsIdle() const
{
    std::lock_guard lock(_inboxMutex);
    // A job adds its result and lowers the count under this same lock, so there is no moment when
    // a finished result is missed. Pictures waiting for a retry count as idle.
    return _jobs == 0 && _inbox.empty() && _fetches.empty() && _queue.empty();
}

void CataloguePictures::OnResult(Result result)
{
    const auto found = _pictures.find(result.sha256);
    if (found == _pictures.end()) {
        return;
    }
    Picture& picture = found->second;
    // Only the cache lookup in Want clears isStored; a failed store leaves it true and so ends as
    // an error, not as another fetch.
    if (!result.isStored) {
        picture.state = State::Queued;
        _queue.push_front(result.sha256);
        // With a length of 64, the 65th name pushes out the one at the back. That picture returns
        // to Placeholder, so showing it again starts it afresh.
        while (_queue.size() > std::max<std::size_t>(_options.queueLength, 1)) {
            _pictures.at(_queue.back()).state = State::Placeholder;
            _queue.pop_back();
        }
        return;
    }
    if (!result.error.empty()) {
        picture.state = State::Refused;
        engine::Log::ErrorFormat("catalogue picture {}; showing the placeholder", result.error);
        return;
    }
    _isOfflineLogged = false;
    ShowTexture(picture, result.sha256, std::move(result.texture));
}

void CataloguePictures::ShowTexture(Picture& picture, const std::string& sha256,
                                    std::shared_ptr<engine::Texture2D> texture)
{
    // Read before the texture is moved away on the next line.
    picture.memoryBytes = texture->RawData().size();
    picture.sprite->SetTexture(std::move(texture));
    picture.state = State::Shown;
    _shown.push_front(sha256);
    picture.shownPlace = _shown.begin();
    _shownBytes += picture.memoryBytes;
    // With a 64 MiB bound and 60 MiB shown, a new 8 MiB picture makes 68, so the oldest go until
    // the sum fits. The last one stays even if it alone exceeds the bound, or it would vanish as
    // soon as it arrived.
    while (_shownBytes > _options.memoryBytes && _shown.size() > 1) {
        Unshow(_pictures.at(_shown.back()));
    }
}

// Only for a picture in state Shown: it uses shownPlace, which is invalid once the list entry is
// erased.
void CataloguePictures::Unshow(Picture& picture)
{
    _shownBytes -= picture.memoryBytes;
    picture.memoryBytes = 0;
    _shown.erase(picture.shownPlace);
    picture.sprite->SetTexture(nullptr);
    picture.state = State::Placeholder;
}

void CataloguePictures::StartFetches()
{
    while (!_queue.empty() && static_cast<int>(_fetches.size()) < std::max(1, _options.parallelFetches)) {
        const std::string sha256 = _queue.front();
        _queue.pop_front();
        Picture& picture = _pictures.at(sha256);
        Fetch fetch;
        fetch.sha256 = sha256;
        // The running number keeps two downloads from sharing a file, even for the same picture.
        fetch.file = _options.incomingFolder / fmt::format("picture-{}.download", ++_fetchNumber);
        std::error_code ec;
        std::filesystem::create_directories(_options.incomingFolder, ec);
        try {
            fetch.request =
                FetchToFile(picture.url, fetch.file,
                            {_options.pictureBytes, _options.stallTimeoutSeconds, _options.trustedCertificates});
        } catch (const engine::HttpRequestError& error) {
            picture.state = State::Refused;
            engine::Log::ErrorFormat("catalogue picture {}: {}; showing the placeholder", picture.url, error.what());
            continue;
        }
        picture.state = State::Fetching;
        _fetches.push_back(std::move(fetch));
    }
}

void CataloguePictures::PollFetches()
{
    for (auto it = _fetches.begin(); it != _fetches.end();) {
        if (!it->request->IsDone()) {
            ++it;
            continue;
        }
        Picture& picture = _pictures.at(it->sha256);
        const auto& error = it->request->Error();
        const auto& fileError = it->request->FileError();
        if (error || fileError) {
            std::error_code ignored;
            std::filesystem::remove(it->file, ignored);
            const std::string reason = error.value_or(fileError ? fileError->message : "");
            if (IsOffline(it->request->Failure())) {
                // Asked for again later; one line for a whole time offline.
                picture.state = State::Placeholder;
                // A failure at 100 seconds with the default wait of 60 makes Want ignore the
                // picture until 160. Nothing retries by itself; the sprite must be shown again.
                picture.retryAt = _now + _options.retrySeconds;
                if (!_isOfflineLogged) {
                    _isOfflineLogged = true;
                    engine::Log::ErrorFormat("catalogue picture {}: {}; showing placeholders until pictures arrive",
                                             picture.url, reason);
                }
            } else {
                picture.state = State::Refused;
                engine::Log::ErrorFormat("catalogue picture {}: {}; showing the placeholder", picture.url, reason);
            }
            it = _fetches.erase(it);
            continue;
        }
        picture.state = State::Storing;
        // Runs on the worker. The download is removed once read, whether or not the read
        // succeeded, since the cache keeps its own copy.
        Post([this, sha256 = it->sha256, file = it->file, url = picture.url] {
            Result result;
            result.sha256 = sha256;
            std::string reason;
            const auto bytes = engine::FileSystem::ReadRegularFile(file, _options.pictureBytes, reason);
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
            if (!bytes) {
                result.error = fmt::format("{}: {}", url, reason);
                return result;
            }
            if (!_cache.Store(sha256, *bytes, _options.pictureBytes, url, result.error)) {
                return result;
            }
            return Decode(sha256, *_cache.Find(sha256), url);
        });
        it = _fetches.erase(it);
    }
}

// Static, so it touches no shared field from the worker. It returns either a texture with pixels
// or an error, which is what lets OnResult pass the texture on without checking it.
CataloguePictures::Result CataloguePictures::Decode(const std::string& sha256, const std::filesystem::path& file,
                                                    const std::string& url)
{
    Result result;
    result.sha256 = sha256;
    std::string reason;
    result.texture = engine::ImageDecoder::Current().Decode(file, reason);
    if (result.texture == nullptr || result.texture->IsEmpty()) {
        result.texture.reset();
        result.error = fmt::format("{}: {}", url, reason.empty() ? "the image has no pixels" : reason);
    }
    return result;
}

void CataloguePictures::Post(std::function<Result()> job)
{
    {
        std::lock_guard lock(_inboxMutex);
        ++_jobs;
    }
    _worker->Post([this, job = std::move(job)] {
        // The job runs outside the lock; holding it here would block Update for the length of a
        // decode.
        Result result = job();
        std::lock_guard lock(_inboxMutex);
        _inbox.push_back(std::move(result));
        --_jobs;
    });
}

}  // namespace app::webcatalogue
