/*
 * Passes focus changes from the engine's callback to one event shared by the whole process.
 */
#include "app/rating/EventExecutorOnApplicationFocus.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace app {

engine::Event<bool>& EventExecutorOnApplicationFocus::OnApplicationFocusEvent()
{
    // Created at the first call, so code can subscribe before any instance of the component
    // exists.
    static engine::Event<bool> event;
    return event;
}

void EventExecutorOnApplicationFocus::Awake()
{
    if (engine::Scene* scene = GetGameObject().GetScene()) {
        scene->KeepAcrossScenes(GetGameObject());
    }
}

void EventExecutorOnApplicationFocus::OnApplicationFocus(bool hasFocus)
{
    auto& event = OnApplicationFocusEvent();
    if (event.HasSubscribers()) {
        event.Invoke(hasFocus);
    }
}

}  // namespace app
