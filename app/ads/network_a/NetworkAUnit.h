// What network A's units share: the owning controller, their back-off, the
// two flags the SDK's threads write (loading, no fill), the log prefix of
// their load failures, and the hand-over of work to the main thread.
//
// The SDK calls back on its own threads. There a unit only sets its atomic
// flags, writes its log line and decides between giving up and retrying;
// everything else (holding the ad, results, reloads, the back-off wait) runs
// on the main thread through the SDK's main-thread executor, and only while
// the unit still exists (its destroy token, checked on the main thread).
#pragma once

#include "app/ads/RequestRetryDelayer.h"
#include "engine/core/CancellationToken.h"
#include "sdk/network_a/AdErrors.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace app::ads::network_a {

class NetworkAController;

class NetworkAUnit {
public:
    NetworkAUnit(const NetworkAUnit&) = delete;
    NetworkAUnit& operator=(const NetworkAUnit&) = delete;
    virtual ~NetworkAUnit();

    virtual void LoadAd() = 0;

    bool IsLoading() const { return _flags->isLoading.load(); }
    bool IsRecieveNoFill() const { return _flags->isRecieveNoFill.load(); }

protected:
    struct Flags {
        std::atomic<bool> isLoading{false};
        std::atomic<bool> isRecieveNoFill{false};
    };

    // What an SDK callback may hold of its unit: copied into the callback,
    // it never touches the unit itself off the main thread, so a unit may
    // go while the SDK still has callbacks of it under way.
    class Link {
    public:
        std::shared_ptr<Flags> flags;

        // Any thread: runs `action` with the unit on the main thread in the
        // next frame, unless the unit is gone by then.
        void OnMainThread(std::function<void(NetworkAUnit&)> action) const;
        // The failure path of a load, started on the SDK's thread: the log
        // line, then either no fill (the unit gives up for the run) or a
        // retry after the back-off. A callback with neither an ad nor an
        // error is logged and retried too.
        void OnFailedToLoad(const std::optional<sdk::network_a::LoadFailure>& error) const;

    private:
        friend class NetworkAUnit;
        std::string _failurePrefix;
        // The unit's destroy token: cancelled when the unit goes.
        engine::CancellationToken _destroyed;
        NetworkAUnit* _unit = nullptr;
    };

    NetworkAUnit(NetworkAController& networkAController, std::string failurePrefix);

    // Whether a load may start now for `unitId`: an identifier, an
    // initialized SDK, no load under way, no no-fill answer.
    bool MayLoad(const std::string& unitId) const;
    Link MakeLink() const;

    NetworkAController& _networkAController;
    RequestRetryDelayer _retryDelayer{3};
    std::shared_ptr<Flags> _flags = std::make_shared<Flags>();

private:
    engine::Task<> RetryAfterBackOff();

    std::string _failurePrefix;
    // Cancelled when the unit goes (on the main thread): its destroy token,
    // which its links and its back-off wait hold.
    engine::CancellationTokenSource _cancellation;
};

}  // namespace app::ads::network_a
