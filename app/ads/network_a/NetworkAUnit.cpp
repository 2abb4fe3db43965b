/*
 * Gives a unit its load gate and the failure path that its SDK callbacks run through. A callback
 * holds a Link made by MakeLink, which shares the flags and carries the token that the destructor
 * cancels. OnFailedToLoad either records no fill, which makes MayLoad refuse from then on, or goes
 * through OnMainThread to RetryAfterBackOff, which waits and calls LoadAd again.
 */
#include "app/ads/network_a/NetworkAUnit.h"

#include "app/ads/network_a/NetworkAController.h"
#include "engine/core/Log.h"
#include "sdk/network_a/AdNetwork.h"

namespace app::ads::network_a {

NetworkAUnit::NetworkAUnit(NetworkAController& networkAController, std::string failurePrefix)
    : _networkAController(networkAController), _failurePrefix(std::move(failurePrefix))
{
}

NetworkAUnit::~NetworkAUnit()
{
    // Ends a back-off wait under way and turns actions already queued by links into no-ops.
    _cancellation.Cancel();
}

bool NetworkAUnit::MayLoad(const std::string& unitId) const
{
    return !unitId.empty() && _networkAController.IsInitialized() && !_flags->isLoading && !_flags->isRecieveNoFill;
}

NetworkAUnit::Link NetworkAUnit::MakeLink() const
{
    Link link;
    link.flags = _flags;
    link._failurePrefix = _failurePrefix;
    link._destroyed = _cancellation.Token();
    // The cast is needed because MakeLink is const; OnMainThread dereferences the pointer after
    // its token check.
    link._unit = const_cast<NetworkAUnit*>(this);
    return link;
}

void NetworkAUnit::Link::OnMainThread(std::function<void(NetworkAUnit&)> action) const
{
    sdk::network_a::AdNetwork::RunOnMainThread([destroyed = _destroyed, unit = _unit, action = std::move(action)] {
        // The unit is released on the main thread only, so it cannot go
        // between this check and the action.
        if (!destroyed.IsCancellationRequested()) {
            action(*unit);
        }
    });
}

void NetworkAUnit::Link::OnFailedToLoad(const std::optional<sdk::network_a::LoadFailure>& error) const
{
    if (!error) {
        engine::Log::Info(_failurePrefix + "(no ad and no error came back)");
    } else {
        engine::Log::Info(_failurePrefix + error->Message);
        if (error->Code == static_cast<std::int32_t>(sdk::network_a::ErrorCode::NoFill)) {
            flags->isRecieveNoFill = true;
            return;
        }
    }
    // isLoading is left as it stands here, and MayLoad answers false while it is set.
    OnMainThread([](NetworkAUnit& unit) { unit.RetryAfterBackOff().Forget(); });
}

engine::Task<> NetworkAUnit::RetryAfterBackOff()
{
    // A unit destroyed during the wait cancels it; nothing after the await
    // runs then.
    co_await _retryDelayer.Wait(_cancellation.Token());
    LoadAd();
}

}  // namespace app::ads::network_a
