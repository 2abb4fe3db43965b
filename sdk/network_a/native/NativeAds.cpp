/*
 * Simulates a native ad service whose loads end as events raised on the loader. LoadAd records the
 * request and passes the loader to the current network, which either queues it until AnswerNext is
 * called or picks an answer from the seed and waits out the latency; both paths end in Answer. A
 * filled ad points back to its loader weakly, so a tap goes from NativeAdView through Click to the
 * loader's clicked event. With a worker, events are posted to it in turn; without one they are
 * raised on the thread that answers or clicks. A network must exist before a load can be filled.
 */
#include "sdk/network_a/native/NativeAds.h"

#include "engine/async/Awaitables.h"
#include "engine/async/SerialWorker.h"
#include "engine/async/Task.h"
#include "engine/core/Assert.h"
#include "engine/core/CancellationToken.h"
#include "engine/core/CoreContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Texture2D.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <random>

namespace sdk::network_a {
namespace {

// Each network remembers the one that was current before it and puts it back on destruction, so
// nested networks have to go away in reverse order of creation.
NativeAdNetwork* gCurrent = nullptr;

// A flat texture with a lighter band, so that ads tell apart on screen.
std::shared_ptr<engine::Texture2D> Swatch(int width, int height, engine::Color32 color)
{
    auto texture = std::make_shared<engine::Texture2D>(width, height);
    std::vector<engine::Color32> pixels(static_cast<std::size_t>(width * height), color);
    // The band covers the rows from a third to half of the height: rows 21 to 31 of a 64-pixel
    // icon, rows 60 to 89 of a 180-pixel picture.
    for (int y = height / 3; y < height / 2; ++y) {
        for (int x = 0; x < width; ++x) {
            auto& pixel =
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            // The sum is computed as int and capped at 255 before the cast, because a plain 8-bit
            // sum would wrap round and turn a bright channel dark.
            pixel = {static_cast<std::uint8_t>(std::min(255, pixel.r + 60)),
                     static_cast<std::uint8_t>(std::min(255, pixel.g + 60)),
                     static_cast<std::uint8_t>(std::min(255, pixel.b + 60)), 255};
        }
    }
    texture->SetPixels(pixels);
    return texture;
}

NativeAdContent Content(int serial)
{
    static constexpr engine::Color32 kColors[] = {
        {36, 110, 90, 255}, {150, 70, 40, 255}, {60, 70, 150, 255}, {120, 40, 110, 255}};
    // The serial picks the colour in rotation and must not be negative: serial 5 gives 5 % 4 = 1,
    // the second colour, and serial 8 starts again at the first.
    const engine::Color32 color = kColors[serial % 4];
    NativeAdContent content;
    content.advertiser = "Test advertiser";
    content.headline = fmt::format("Test native ad {}", serial);
    content.body = "An icon, a headline, a line of text and a picture.";
    content.callToAction = "Install";
    content.icon = Swatch(64, 64, color);
    content.images.push_back(Swatch(320, 180, color));
    return content;
}

// The parameters are taken by value because the coroutine outlives the call: its frame keeps its
// own copies of the token and the action during the wait.
engine::Task<> AfterDelay(double seconds, engine::CancellationToken token, std::function<void()> action)
{
    co_await engine::DelaySeconds(seconds, token, engine::DelayClock::Real);
    action();
}

}  // namespace

NativeAd::NativeAd(NativeAdContent content, std::weak_ptr<AdLoader> loader)
    : _content(std::move(content)), _loader(std::move(loader))
{
}

bool NativeAd::Register(engine::GameObject& view)
{
    ENGINE_ASSERT_MAIN_THREAD();
    // Nothing filters duplicates, so a view registered twice is counted twice by RegisteredCount.
    _views.emplace_back(view);
    auto* tracker = view.GetComponent<NativeAdView>();
    if (tracker == nullptr) {
        tracker = &view.AddComponent<NativeAdView>();
    }
    // A view has one tracker, so registering it for another ad redirects its taps to that ad. The
    // link is weak, and it is set only if a shared_ptr owns this ad.
    tracker->ad = weak_from_this();
    return true;
}

std::size_t NativeAd::RegisterImageGameObjects(const std::vector<engine::GameObject*>& views)
{
    std::size_t count = 0;
    for (engine::GameObject* view : views) {
        if (view != nullptr && Register(*view)) {
            ++count;
        }
    }
    return count;
}

bool NativeAd::Click(engine::GameObject& view)
{
    ENGINE_ASSERT_MAIN_THREAD();
    // Views are compared by address through their Ref.
    const bool isRegistered =
        std::any_of(_views.begin(), _views.end(), [&](const auto& ref) { return ref.Get() == &view; });
    const auto* collider = view.GetComponent<engine::BoxCollider>();
    if (!isRegistered || collider == nullptr || !collider->IsEnabled()) {
        return false;
    }
    auto loader = _loader.lock();
    NativeAdNetwork* network = NativeAdNetwork::Current();
    if (loader == nullptr || network == nullptr) {
        return false;
    }
    if (network->_worker) {
        // The job holds a share of the loader, so the loader lives until its clicked event has
        // been raised, even if the app lets go of it meanwhile.
        network->_worker->Post([loader] { loader->OnNativeAdClicked.Invoke(*loader); });
    } else {
        loader->OnNativeAdClicked.Invoke(*loader);
    }
    return true;
}

void NativeAdView::OnPointerClick(engine::PointerEventData&)
{
    if (auto live = ad.lock()) {
        live->Click(GetGameObject());
    }
}

std::shared_ptr<AdLoader> AdLoader::ForNativeAd(std::string adUnitId)
{
    // The constructor is private, which rules out make_shared. Going through this factory ensures
    // that each loader has a shared owner, which shared_from_this in LoadAd depends on.
    return std::shared_ptr<AdLoader>(new AdLoader(std::move(adUnitId)));
}

void AdLoader::LoadAd(const AdRequest& request)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (NativeAdNetwork* network = NativeAdNetwork::Current()) {
        network->_requests.push_back({_adUnitId, request.IsNonPersonalized, request.IsChildDirected});
        network->Request(shared_from_this());
        return;
    }
    // With no network there is nobody to delay the answer, so this failure is raised before LoadAd
    // returns.
    OnAdFailedToLoad.Invoke(*this, LoadAdError{0, "the ad service is not running"});
}

NativeAdNetwork::NativeAdNetwork(NativeAdOptions options)
    : _options(options), _random(options.seed), _cancel(std::make_unique<engine::CancellationTokenSource>())
{
    ENGINE_ASSERT_MAIN_THREAD();
    // The context is tested first, so the clock mode is read only when a context is active.
    const bool isSimulated = engine::CoreContext::HasActive() && engine::Time::Mode() == engine::ClockMode::Simulated;
    // Manual answers come from the test's own threads; on the simulated
    // clock answers are raised inline so that runs repeat exactly.
    if (!_options.isManual && !isSimulated) {
        _worker = std::make_unique<engine::SerialWorker>();
    }
    _previous = gCurrent;
    gCurrent = this;
}

NativeAdNetwork::~NativeAdNetwork()
{
    if (gCurrent == this) {
        gCurrent = _previous;
    }
    // Delayed answers carry a raw pointer to the worker, so they are cancelled before the worker
    // is destroyed.
    _cancel->Cancel();
    _worker.reset();
}

NativeAdNetwork* NativeAdNetwork::Current()
{
    return gCurrent;
}

std::size_t NativeAdNetwork::PendingCount() const
{
    std::lock_guard lock(_mutex);
    return _pending.size();
}

void NativeAdNetwork::Answer(AdLoader& loader, NativeAnswer answer, int serial)
{
    switch (answer) {
    case NativeAnswer::Fill:
        loader.OnNativeAdLoaded.Invoke(loader, std::make_shared<NativeAd>(Content(serial), loader.weak_from_this()));
        break;
    case NativeAnswer::NoFill:
        loader.OnAdFailedToLoad.Invoke(loader, LoadAdError{LoadAdError::NoFill, "No fill."});
        break;
    case NativeAnswer::NetworkError:
        loader.OnAdFailedToLoad.Invoke(loader, LoadAdError{2, "Network error."});
        break;
    }
}

bool NativeAdNetwork::AnswerNext(NativeAnswer answer)
{
    std::shared_ptr<AdLoader> loader;
    {
        std::lock_guard lock(_mutex);
        if (_pending.empty()) {
            return false;
        }
        // The loader is taken out under the lock but answered after it is released. A handler that
        // loads again would come back to Request, which locks the same mutex, and std::mutex
        // cannot be locked twice by one thread.
        loader = std::move(_pending.front());
        _pending.pop_front();
    }
    Answer(*loader, answer, _loadCount);
    return true;
}

void NativeAdNetwork::Request(std::shared_ptr<AdLoader> loader)
{
    // Counted before the mode is looked at, so LoadCount includes loads that still wait in the
    // manual queue.
    const int serial = ++_loadCount;
    if (_options.isManual) {
        std::lock_guard lock(_mutex);
        _pending.push_back(std::move(loader));
        return;
    }
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // A fresh generator per load, seeded with the seed plus the serial, makes an answer depend on
    // those two alone and not on how many draws came before.
    std::mt19937 random(_random + static_cast<std::uint32_t>(serial));
    const double roll = chance(random);
    // The chances are laid end to end on the range from 0 to 1. With noFill 0.2 and failure 0.1, a
    // roll of 0.15 is no fill, 0.25 a network error and 0.6 a fill.
    const NativeAnswer answer = roll < _options.noFill                      ? NativeAnswer::NoFill
                                : roll < _options.noFill + _options.failure ? NativeAnswer::NetworkError
                                                                            : NativeAnswer::Fill;
    engine::SerialWorker* worker = _worker.get();
    AfterDelay(_options.latency, _cancel->Token(), [loader, answer, serial, worker] {
        if (worker != nullptr) {
            worker->Post([loader, answer, serial] { Answer(*loader, answer, serial); });
        } else {
            Answer(*loader, answer, serial);
        }
    }).Forget();
}

}  // namespace sdk::network_a
