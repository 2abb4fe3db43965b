/*
 * Connects the button's click to a share of the store link, with the link as the only text.
 */
#include "app/rating/ShareButton.h"

#include "app/rating/InAppReview.h"
#include "app/rating/NativeShare.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace app {

void ShareButton::Awake()
{
    if (engine::Button* button = GetGameObject().GetComponent<engine::Button>()) {
        // The handler holds a handle instead of a raw pointer, so it can tell when the component
        // is gone.
        engine::Ref<ShareButton> self(this);
        _click = engine::ScopedSubscription(button->OnClick, [self] {
            if (!self) {
                return;
            }
            // A click handler must not let a platform failure into the
            // event system.
            try {
                self->ShowBoxShareWith();
            } catch (const std::exception& error) {
                engine::Log::Exception(error);
            }
        });
    }
}

void ShareButton::ShowBoxShareWith()
{
    // StoreLink is used instead of the kept AppBundleUrl, so the host setting is read again for
    // each share.
    const std::string link = InAppReview::StoreLink();
    NativeShare share;
    share.SetText(link).Share();
}

}  // namespace app
