#include "app/ads/BannerAdWaterfall.h"

#include "engine/async/MainThreadExecutor.h"
#include "engine/core/CoreContext.h"
#include "engine/core/MainThread.h"

namespace app::ads {

BannerAdWaterfall::BannerAdWaterfall() : _executor(engine::CoreContext::ActiveExecutor().Poster()) {}

BannerAdWaterfall::~BannerAdWaterfall()
{
    _destroyed.Cancel();
    for (const Entry& entry : _bannerAds) {
        entry.banner->UnsubscribeOnLoadedEvent(entry.subscription);
    }
}

void BannerAdWaterfall::AddLastToWaterfall(IBanner& banner)
{
    // NOTE: network A's banner raises its loaded notification on the SDK's
    // thread. Choosing the banner there would race with Show and Hide on the
    // main thread, and two banners loading at once on two threads could both
    // become the first. The handler hands the banner to the main thread; the
    // executor keeps the order in which the notifications were posted.
    engine::MainThreadPoster executor = _executor;
    auto choose = [this, destroyed = _destroyed.Token()](IBanner& loaded) {
        if (!destroyed.IsCancellationRequested()) {
            InitializeFirstLoadedBanner(loaded);
        }
    };
    const engine::SubscriptionId id = banner.SubscribeOnLoadedEvent([choose, executor](IBanner& loaded) {
        if (engine::MainThread::IsMainThread()) {
            choose(loaded);
        } else {
            executor.Post([choose, &loaded] { choose(loaded); });
        }
    });
    _bannerAds.push_back({&banner, id});
}

void BannerAdWaterfall::InitializeFirstLoadedBanner(IBanner& firstLoadedBanner)
{
    ENGINE_ASSERT_MAIN_THREAD();
    bool isListening = false;
    for (Entry& entry : _bannerAds) {
        if (entry.banner == &firstLoadedBanner && entry.subscription) {
            firstLoadedBanner.UnsubscribeOnLoadedEvent(entry.subscription);
            entry.subscription = {};
            isListening = true;
        }
    }
    // A second notification of the same unit that was already queued when
    // the first one unsubscribed.
    if (!isListening) {
        return;
    }
    if (_firstLoadedBanner != nullptr) {
        firstLoadedBanner.Hide();
        return;
    }
    _firstLoadedBanner = &firstLoadedBanner;
    if (_isShow) {
        _firstLoadedBanner->Show();
    }
}

void BannerAdWaterfall::Show()
{
    _isShow = true;
    if (_firstLoadedBanner != nullptr) {
        _firstLoadedBanner->Show();
    }
}

void BannerAdWaterfall::Hide()
{
    _isShow = false;
    if (_firstLoadedBanner != nullptr) {
        _firstLoadedBanner->Hide();
    }
}

}  // namespace app::ads
