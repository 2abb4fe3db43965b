/*
 * Waits in a detached coroutine, then destroys the object if its reference still resolves.
 */
#include "engine/async/DelayedDestroy.h"

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

Task<> DestroyLater(Ref<GameObject> object, float seconds)
{
    // A shutdown during the wait throws here, so nothing is destroyed.
    co_await DelaySeconds(static_cast<double>(seconds));
    if (GameObject* target = object.Get()) {
        Destroy(*target);
    }
}

}  // namespace

void DestroyAfter(GameObject& object, float seconds)
{
    DestroyLater(Ref<GameObject>(object), seconds).Forget();
}

}  // namespace engine
