#include "app/ads/native/NativeAdController.h"

#include "app/ads/AdPrivacy.h"
#include "app/ads/native/NativeComponentsContainer.h"
#include "engine/async/MainThreadExecutor.h"
#include "engine/core/CoreContext.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

#include <algorithm>

namespace app::ads::native {

using sdk::network_a::AdLoader;
using sdk::network_a::LoadAdError;
using sdk::network_a::NativeAd;

NativeAdController::NativeAdController(Source source)
    : _source(std::move(source)), _poster(engine::CoreContext::ActiveExecutor().Poster())
{
}

NativeAdController::~NativeAdController()
{
    _cancel.Cancel();
}

void NativeAdController::OnMainThread(NativeAdController* pool, const engine::CancellationToken& destroyed,
                                      const engine::MainThreadPoster& poster,
                                      std::function<void(NativeAdController&)> action)
{
    auto run = [pool, destroyed, action = std::move(action)] {
        // The pool goes on the main thread only, so it cannot go between
        // this check and the action.
        if (!destroyed.IsCancellationRequested()) {
            action(*pool);
        }
    };
    if (engine::MainThread::IsMainThread()) {
        run();
    } else {
        poster.Post(std::move(run));
    }
}

bool NativeAdController::IsFree(const NativeComponentsContainer& container) const
{
    return std::any_of(_freeContainers.begin(), _freeContainers.end(),
                       [&](const auto& ref) { return ref.Get() == &container; });
}

void NativeAdController::AddFreeNative(NativeComponentsContainer& nativeToRegister)
{
    _freeContainers.emplace_back(nativeToRegister);
    SetFill();
    LoadAd();
}

void NativeAdController::RemoveFreeNative(NativeComponentsContainer& nativeToRegister)
{
    _freeContainers.remove_if([&](const auto& ref) { return ref.Get() == &nativeToRegister || ref.IsNull(); });
}

void NativeAdController::LoadAd()
{
    if (_source.nativeAdId.empty()) {
        return;
    }
    if (!_source.isInitialized || !_source.isInitialized()) {
        return;
    }
    if (static_cast<std::int64_t>(_freeLoadedNative.size()) >= _source.nativePoolSize) {
        return;
    }
    if (_isLoading || _isRecieveNoFill) {
        return;
    }
    _isLoading = true;
    std::shared_ptr<AdLoader> loader = AdLoader::ForNativeAd(_source.nativeAdId);
    const engine::CancellationToken destroyed = _cancel.Token();
    engine::MainThreadPoster poster = _poster;
    // Raised on the SDK's thread: the handlers only hand over, and touch
    // the pool on the main thread only while its destroy token says it lives.
    loader->OnNativeAdLoaded.Subscribe([this, destroyed, poster](AdLoader& sender,
                                                                 const std::shared_ptr<NativeAd>& ad) {
        OnMainThread(this, destroyed, poster,
                     [sender = sender.shared_from_this(), ad](NativeAdController& pool) { pool.OnLoaded(sender, ad); });
    });
    loader->OnAdFailedToLoad.Subscribe([this, destroyed, poster](AdLoader&, const LoadAdError& error) {
        OnMainThread(this, destroyed, poster, [error](NativeAdController& pool) { pool.OnFailed(error); });
    });
    loader->LoadAd(AdPrivacy::RequestForNetworkA());
}

void NativeAdController::OnLoaded(std::shared_ptr<AdLoader> loader, std::shared_ptr<NativeAd> ad)
{
    _isLoading = false;
    _retryDelayer.Reset();
    _freeLoadedNative.push_back(std::make_shared<LoadedNative>(std::move(loader), std::move(ad)));
    SetFill();
    LoadAd();
}

void NativeAdController::OnFailed(const LoadAdError& error)
{
    _isLoading = false;
    engine::Log::Info("Network A native ad LoadAdError message is " + error.message);
    if (error.code == LoadAdError::NoFill) {
        _isRecieveNoFill = true;
        return;
    }
    RetryAfterWait().Forget();
}

engine::Task<> NativeAdController::RetryAfterWait()
{
    // Cancelled with the pool: the coroutine then ends inside the wait.
    co_await _retryDelayer.Wait(_cancel.Token());
    LoadAd();
}

void NativeAdController::SetFill()
{
    // Slots whose page has closed without unregistering are dropped here.
    _freeContainers.remove_if([](const auto& ref) { return ref.IsNull(); });
    if (_freeContainers.empty() || _freeLoadedNative.empty()) {
        return;
    }
    engine::Ref<NativeComponentsContainer> slot = _freeContainers.front();
    _freeContainers.pop_front();
    std::shared_ptr<LoadedNative> native = std::move(_freeLoadedNative.front());
    _freeLoadedNative.pop_front();
    // NOTE: the clicked handler lives on the loader as long as the ad does,
    // which may be longer than the slot's page. It holds the slot weakly: a
    // click after the page has gone is ignored.
    const engine::CancellationToken destroyed = _cancel.Token();
    engine::MainThreadPoster poster = _poster;
    native->AdLoader->OnNativeAdClicked.Subscribe([this, destroyed, poster, slot](AdLoader&) {
        OnMainThread(this, destroyed, poster, [slot](NativeAdController& pool) { pool.OnNativeAdClicked(slot); });
    });
    slot->SetFill(native);
}

void NativeAdController::OnNativeAdClicked(engine::Ref<NativeComponentsContainer> container)
{
    NativeComponentsContainer* slot = container.Get();
    if (slot == nullptr || IsFree(*slot)) {
        return;
    }
    AddFreeNative(*slot);
}

}  // namespace app::ads::native
