#include "app/ads/WaterfallResultRelay.h"

#include "engine/async/MainThreadExecutor.h"
#include "engine/core/CoreContext.h"
#include "engine/core/MainThread.h"

#include <utility>

namespace app::ads {

AdsResultAction OnMainThread(AdsResultAction action)
{
    if (!action) {
        return {};
    }
    ENGINE_ASSERT_MAIN_THREAD();
    engine::MainThreadPoster executor = engine::CoreContext::ActiveExecutor().Poster();
    return [action = std::move(action), executor](AdsResult result) {
        if (engine::MainThread::IsMainThread()) {
            action(result);
            return;
        }
        // The action is copied into the posted job: the unit forgets its
        // callback once it has reported, while the job may still be queued.
        executor.Post([action, result] { action(result); });
    };
}

}  // namespace app::ads
