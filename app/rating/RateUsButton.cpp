#include "app/rating/RateUsButton.h"

#include "app/rating/InAppReview.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace app {

void RateUsButton::Awake()
{
    if (engine::Button* button = GetGameObject().GetComponent<engine::Button>()) {
        _click = engine::ScopedSubscription(button->OnClick, [] {
            // A click handler must not let a platform failure into the
            // event system.
            try {
                InAppReview::RateByLink();
            } catch (const std::exception& error) {
                engine::Log::Exception(error);
            }
        });
    }
}

}  // namespace app
