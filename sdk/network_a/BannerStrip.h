// A banner of network A, in the standard 320 x 50 size at the bottom of the
// screen. It loads with a request, shows as soon as it has an ad unless
// hidden, and refreshes itself about once a minute while it has one (raising
// loaded again, or load-failed). Its events are raised on SDK threads; Show,
// Hide and the queries are safe from any thread.
#pragma once

#include "engine/core/Event.h"
#include "sdk/network_a/AdErrors.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace sdk::network_a {

class AdNetwork;

struct BannerSize {
    int Width = 320;
    int Height = 50;
    static BannerSize Standard() { return {}; }
};

enum class BannerPosition { Bottom, Top };

class BannerStrip : public std::enable_shared_from_this<BannerStrip> {
public:
    // Main thread.
    static std::shared_ptr<BannerStrip> Create(const std::string& unitId, BannerSize size, BannerPosition position);

    // Main thread: asks for an ad; loaded or load-failed follows.
    void Load(const AdRequest& request);
    void Show() { _isVisible = true; }
    void Hide() { _isVisible = false; }
    // Main thread: no more events; the strip disappears.
    void Destroy();

    bool IsVisible() const { return _isVisible.load(); }
    bool HasAd() const { return _hasAd.load(); }
    bool IsDestroyed() const { return _isDestroyed.load(); }
    bool IsShowingAd() const { return IsVisible() && HasAd() && !IsDestroyed(); }
    const std::string& UnitId() const { return _unitId; }
    BannerSize Size() const { return _size; }
    BannerPosition Position() const { return _position; }
    std::string Advertiser() const;
    int LoadCount() const { return _loadCount.load(); }

    engine::Event<> OnLoaded;
    engine::Event<const LoadFailure&> OnLoadFailed;

    BannerStrip(std::weak_ptr<AdNetwork> network, std::string unitId, BannerSize size, BannerPosition position);

private:
    // One request; `generation` ties the answer to the request it belongs to.
    void Request(const std::shared_ptr<AdNetwork>& network);
    void Answer(const std::shared_ptr<AdNetwork>& network, std::uint64_t generation, const struct LoadOutcome& outcome);

    std::weak_ptr<AdNetwork> _network;
    std::string _unitId;
    // The last load's request; refreshes ask again with it.
    AdRequest _request;
    BannerSize _size;
    BannerPosition _position;
    std::atomic<bool> _isVisible{true};
    std::atomic<bool> _hasAd{false};
    std::atomic<bool> _isDestroyed{false};
    std::atomic<std::uint64_t> _generation{0};
    std::atomic<int> _loadCount{0};
    mutable std::mutex _mutex;
    std::string _advertiser;
};

}  // namespace sdk::network_a
