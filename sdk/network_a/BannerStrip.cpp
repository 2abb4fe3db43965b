/*
 * Runs a simulated banner through its cycle of request, answer and refresh. Load keeps the request
 * and hands over to Request, which draws an outcome and dispatches Answer after its latency; a
 * successful Answer raises the loaded event and schedules the next Request. A generation counter
 * links the steps, so that an answer or refresh from a replaced load stops by itself.
 */
#include "sdk/network_a/BannerStrip.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "sdk/network_a/AdNetwork.h"

namespace sdk::network_a {

std::shared_ptr<BannerStrip> BannerStrip::Create(const std::string& unitId, BannerSize size, BannerPosition position)
{
    ENGINE_ASSERT_MAIN_THREAD();
    auto network = AdNetwork::Current();
    // Without a running network the strip is still created; its network pointer stays empty and
    // Load only logs an error.
    auto strip = std::make_shared<BannerStrip>(network, unitId, size, position);
    if (network != nullptr) {
        network->AddBanner(strip);
    }
    return strip;
}

BannerStrip::BannerStrip(std::weak_ptr<AdNetwork> network, std::string unitId, BannerSize size, BannerPosition position)
    : _network(std::move(network)), _unitId(std::move(unitId)), _size(size), _position(position)
{
}

void BannerStrip::Load(const AdRequest& request)
{
    ENGINE_ASSERT_MAIN_THREAD();
    auto network = _network.lock();
    if (network == nullptr) {
        engine::Log::Error("network A: a banner was loaded while the network is not running");
        return;
    }
    if (_isDestroyed) {
        return;
    }
    _request = request;
    Request(network);
}

void BannerStrip::Request(const std::shared_ptr<AdNetwork>& network)
{
    // Two quick loads get generations 1 and 2; when the answer carrying 1 arrives, the counter
    // reads 2 and Answer drops it.
    const std::uint64_t generation = ++_generation;
    const LoadOutcome outcome = network->DrawLoad(AdFormat::Banner, _unitId, _request);
    std::weak_ptr<BannerStrip> weak = weak_from_this();
    std::weak_ptr<AdNetwork> weakNetwork = network;
    network->Dispatch(outcome.latency, [weak, weakNetwork, generation, outcome] {
        auto self = weak.lock();
        auto n = weakNetwork.lock();
        if (self != nullptr && n != nullptr) {
            self->Answer(n, generation, outcome);
        }
    });
}

void BannerStrip::Answer(const std::shared_ptr<AdNetwork>& network, std::uint64_t generation,
                         const LoadOutcome& outcome)
{
    // A newer request replaced this one, or the strip is gone.
    if (_isDestroyed || generation != _generation) {
        return;
    }
    if (outcome.failure) {
        OnLoadFailed.Invoke(*outcome.failure);
        return;
    }
    {
        // Advertiser may be read from another thread, so the string needs the lock. It is set
        // before _hasAd, so whoever sees an ad also finds its advertiser.
        std::lock_guard lock(_mutex);
        _advertiser = outcome.advertiser;
    }
    _hasAd = true;
    ++_loadCount;
    OnLoaded.Invoke();
    // Banners refresh themselves while they have an ad, as real ones do.
    std::weak_ptr<BannerStrip> weak = weak_from_this();
    std::weak_ptr<AdNetwork> weakNetwork = network;
    // The refresh carries this answer's generation: a Load made while it waits raises the counter,
    // which ends the old chain and leaves one running.
    network->Dispatch(network->Profile().bannerRefreshSeconds, [weak, weakNetwork, generation] {
        auto self = weak.lock();
        auto n = weakNetwork.lock();
        if (self != nullptr && n != nullptr && !self->_isDestroyed && generation == self->_generation) {
            self->Request(n);
        }
    });
}

void BannerStrip::Destroy()
{
    _isDestroyed = true;
    _hasAd = false;
    OnLoaded.Clear();
    OnLoadFailed.Clear();
}

std::string BannerStrip::Advertiser() const
{
    std::lock_guard lock(_mutex);
    return _advertiser;
}

}  // namespace sdk::network_a
