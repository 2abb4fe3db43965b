// Network A's native ads, simulated: an ad loader restricted to native ads
// that raises its loaded, failed and clicked events on the service's thread,
// an ad's texts and textures, and the registration of the scene objects that
// show them. Clicks are taken through the registered views: a tap on a view
// counts while the box collider on the view's object is enabled.
//
// One service is current at a time; loaders ask the current one. In manual
// mode a test answers each load itself (from any thread); otherwise the
// service answers after its latency from a thread of its own, or inline on
// the simulated clock, where frames do not wait for a thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"
#include "sdk/network_a/AdErrors.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {
class CancellationTokenSource;
class SerialWorker;
class GameObject;
class Texture2D;
}  // namespace engine

namespace sdk::network_a {

// The network's answer codes; 3 means it had no ad to give.
struct LoadAdError {
    static constexpr int NoFill = 3;
    int code = 0;
    std::string message;
};

class NativeAd;
class AdLoader;

struct NativeAdContent {
    std::string advertiser;
    std::string body;
    std::string headline;
    std::string callToAction;
    std::shared_ptr<engine::Texture2D> icon;
    std::vector<std::shared_ptr<engine::Texture2D>> images;
};

class NativeAd : public std::enable_shared_from_this<NativeAd> {
public:
    NativeAd(NativeAdContent content, std::weak_ptr<AdLoader> loader);

    const std::string& GetAdvertiserText() const { return _content.advertiser; }
    const std::string& GetBodyText() const { return _content.body; }
    const std::string& GetHeadlineText() const { return _content.headline; }
    const std::string& GetCallToActionText() const { return _content.callToAction; }
    const std::shared_ptr<engine::Texture2D>& GetIconTexture() const { return _content.icon; }
    const std::vector<std::shared_ptr<engine::Texture2D>>& GetImageTextures() const { return _content.images; }

    // Main thread. Each makes taps on the object count as clicks on the ad.
    bool RegisterAdvertiserTextGameObject(engine::GameObject& view) { return Register(view); }
    bool RegisterBodyTextGameObject(engine::GameObject& view) { return Register(view); }
    bool RegisterHeadlineTextGameObject(engine::GameObject& view) { return Register(view); }
    bool RegisterCallToActionGameObject(engine::GameObject& view) { return Register(view); }
    bool RegisterIconImageGameObject(engine::GameObject& view) { return Register(view); }
    std::size_t RegisterImageGameObjects(const std::vector<engine::GameObject*>& views);

    // A tap on `view`: a click when the view is registered and its box
    // collider is enabled. The loader's clicked event follows on the
    // service's thread. Returns whether it counted.
    bool Click(engine::GameObject& view);
    std::size_t RegisteredCount() const { return _views.size(); }

private:
    bool Register(engine::GameObject& view);

    NativeAdContent _content;
    std::weak_ptr<AdLoader> _loader;
    std::vector<engine::Ref<engine::GameObject>> _views;
};

class AdLoader : public std::enable_shared_from_this<AdLoader> {
public:
    // A loader for `adUnitId` that loads native ads only.
    static std::shared_ptr<AdLoader> ForNativeAd(std::string adUnitId);

    // Raised on the service's thread.
    engine::Event<AdLoader&, std::shared_ptr<NativeAd>> OnNativeAdLoaded;
    engine::Event<AdLoader&, LoadAdError> OnAdFailedToLoad;
    engine::Event<AdLoader&> OnNativeAdClicked;

    // Main thread. One load; the answer comes later.
    void LoadAd(const AdRequest& request = {});
    const std::string& AdUnitId() const { return _adUnitId; }

private:
    explicit AdLoader(std::string adUnitId) : _adUnitId(std::move(adUnitId)) {}
    std::string _adUnitId;
};

struct NativeAdOptions {
    bool isManual = false;
    // Seconds from a load to its answer (automatic mode), unscaled clock.
    double latency = 0.5;
    // Automatic answers: chances of no fill and of another failure.
    double noFill = 0.0;
    double failure = 0.0;
    std::uint32_t seed = 7;
};

enum class NativeAnswer { Fill, NoFill, NetworkError };

class NativeAdNetwork {
public:
    explicit NativeAdNetwork(NativeAdOptions options = {});
    ~NativeAdNetwork();
    NativeAdNetwork(const NativeAdNetwork&) = delete;
    NativeAdNetwork& operator=(const NativeAdNetwork&) = delete;

    static NativeAdNetwork* Current();

    // Whether network A has started; loads are answered either way.
    bool IsInitialized() const { return _isInitialized; }
    void SetInitialized(bool value) { _isInitialized = value; }

    // Loads that have reached the network.
    int LoadCount() const { return _loadCount; }
    // Main thread: every load's unit and privacy marks, in order.
    const std::vector<RequestRecord>& Requests() const { return _requests; }
    // Manual mode: loads waiting for an answer.
    std::size_t PendingCount() const;
    // Manual mode: answers the oldest waiting load on the calling thread.
    // False when none waits.
    bool AnswerNext(NativeAnswer answer);

private:
    friend class AdLoader;
    friend class NativeAd;
    void Request(std::shared_ptr<AdLoader> loader);
    static void Answer(AdLoader& loader, NativeAnswer answer, int serial);

    NativeAdOptions _options;
    std::atomic<bool> _isInitialized{false};
    std::atomic<int> _loadCount{0};
    std::vector<RequestRecord> _requests;
    mutable std::mutex _mutex;
    std::deque<std::shared_ptr<AdLoader>> _pending;
    std::uint32_t _random;
    // The service's thread: raises the loaders' events, in order.
    std::unique_ptr<engine::SerialWorker> _worker;
    // Cancels the answers still waiting for their latency.
    std::unique_ptr<engine::CancellationTokenSource> _cancel;
    NativeAdNetwork* _previous = nullptr;
};

// Put on each registered view: turns taps on the view into clicks on its ad.
class NativeAdView final : public engine::Component, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData& eventData) override;
    std::weak_ptr<NativeAd> ad;
};

}  // namespace sdk::network_a
