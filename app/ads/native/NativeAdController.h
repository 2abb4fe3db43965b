// The native ad pool: loads network A's native ads one at a time ahead of
// need, keeps loaded ads in a queue and waiting slots in a list, and pairs
// them first come, first served. A failed load is retried after the retry
// delayer's wait (2, 4, 8, then 8 seconds); the network's no-fill answer
// ends native loading for the run.
//
// The loader's events arrive on the SDK's thread and are handed to the main
// thread at once; everything here is main-thread state. The pool holds its
// slots through weak handles, so a slot whose page has closed is simply
// skipped, and a click on its ad after that is ignored.
#pragma once

#include "app/ads/RequestRetryDelayer.h"
#include "app/ads/native/LoadedNative.h"
#include "engine/async/MainThreadExecutor.h"
#include "engine/async/Task.h"
#include "engine/core/CancellationToken.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace app::ads::native {

class NativeComponentsContainer;

class NativeAdController {
public:
    struct Source {
        // The native ad unit; empty switches native ads off.
        std::string nativeAdId;
        std::int32_t nativePoolSize = 0;
        // Whether network A has started.
        std::function<bool()> isInitialized;
    };

    // Main thread.
    explicit NativeAdController(Source source);
    ~NativeAdController();
    NativeAdController(const NativeAdController&) = delete;
    NativeAdController& operator=(const NativeAdController&) = delete;

    void AddFreeNative(NativeComponentsContainer& nativeToRegister);
    void RemoveFreeNative(NativeComponentsContainer& nativeToRegister);
    // Starts one load when allowed.
    void LoadAd();
    // Pairs the longest-waiting slot with the oldest loaded ad, once.
    void SetFill();
    void OnNativeAdClicked(engine::Ref<NativeComponentsContainer> container);

    std::size_t FreeContainerCount() const { return _freeContainers.size(); }
    std::size_t LoadedCount() const { return _freeLoadedNative.size(); }
    bool IsLoading() const { return _isLoading; }
    bool IsRecieveNoFill() const { return _isRecieveNoFill; }
    // The wait the next failure will take, in milliseconds.
    std::int32_t NextRetryDelayMilliseconds() const { return _retryDelayer.NextDelayMilliseconds(); }

private:
    void OnLoaded(std::shared_ptr<sdk::network_a::AdLoader> loader, std::shared_ptr<sdk::network_a::NativeAd> ad);
    void OnFailed(const sdk::network_a::LoadAdError& error);
    engine::Task<> RetryAfterWait();
    // Runs `action` with `pool` on the main thread unless the pool's destroy
    // token `destroyed` is cancelled by then. Safe to call from any thread,
    // after the pool has gone too.
    static void OnMainThread(NativeAdController* pool, const engine::CancellationToken& destroyed,
                             const engine::MainThreadPoster& poster, std::function<void(NativeAdController&)> action);
    bool IsFree(const NativeComponentsContainer& container) const;

    Source _source;
    RequestRetryDelayer _retryDelayer{3};
    std::list<engine::Ref<NativeComponentsContainer>> _freeContainers;
    std::deque<std::shared_ptr<LoadedNative>> _freeLoadedNative;
    bool _isLoading = false;
    bool _isRecieveNoFill = false;
    engine::MainThreadPoster _poster;
    // Cancelled when the pool goes (on the main thread): its destroy token,
    // which the loaders' handlers and the retry wait hold.
    engine::CancellationTokenSource _cancel;
};

}  // namespace app::ads::native
