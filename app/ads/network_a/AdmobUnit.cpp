/*
 * Decides when an ad unit may load, and carries the outcome of a load from SDK threads back to the
 * main thread. A Link holds what a callback needs: the shared flags, the log prefix and a destroy
 * token. OnFailedToLoad either gives up on no fill or queues RetryAfterBackOff, which waits and
 * calls LoadAd again.
 */
#include "app/ads/network_a/AdmobUnit.h"

#include "app/ads/network_a/AdmobController.h"
#include "engine/core/Log.h"
#include "sdk/network_a/AdNetwork.h"

namespace app::ads::network_a {

AdmobUnit::AdmobUnit(AdmobController& admobController, std::string failurePrefix)
    : _admobController(admobController), _failurePrefix(std::move(failurePrefix))
{
}

AdmobUnit::~AdmobUnit()
{
    _cancellation.Cancel();
}

bool AdmobUnit::MayLoad(const std::string& unitId) const
{
    return !unitId.empty() && _admobController.IsInitialized() && !_flags->isLoading && !_flags->isRecieveNoFill;
}

AdmobUnit::Link AdmobUnit::MakeLink() const
{
    Link link;
    link.flags = _flags;
    link._failurePrefix = _failurePrefix;
    link._destroyed = _cancellation.Token();
    // A raw pointer that does not keep the unit alive; OnMainThread follows it only after checking
    // the token.
    link._unit = const_cast<AdmobUnit*>(this);
    return link;
}

void AdmobUnit::Link::OnMainThread(std::function<void(AdmobUnit&)> action) const
{
    sdk::network_a::AdNetwork::RunOnMainThread([destroyed = _destroyed, unit = _unit, action = std::move(action)] {
        // The unit is released on the main thread only, so it cannot go
        // between this check and the action.
        if (!destroyed.IsCancellationRequested()) {
            action(*unit);
        }
    });
}

void AdmobUnit::Link::OnFailedToLoad(const std::optional<sdk::network_a::LoadFailure>& error) const
{
    if (!error) {
        engine::Log::Info(_failurePrefix + "(no ad and no error came back)");
    } else {
        engine::Log::Info(_failurePrefix + error->Message);
        if (error->Code == static_cast<std::int32_t>(sdk::network_a::ErrorCode::NoFill)) {
            // MayLoad refuses while this is set, and returning here queues no retry. Other codes,
            // and a missing error, go on to the back-off.
            flags->isRecieveNoFill = true;
            return;
        }
    }
    OnMainThread([](AdmobUnit& unit) { unit.RetryAfterBackOff().Forget(); });
}

engine::Task<> AdmobUnit::RetryAfterBackOff()
{
    // A unit destroyed during the wait cancels it; nothing after the await
    // runs then.
    co_await _retryDelayer.Wait(_cancellation.Token());
    LoadAd();
}

}  // namespace app::ads::network_a
