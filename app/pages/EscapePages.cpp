/*
 * Keeps a flag that the page animation's events switch, and passes Escape on to the stack while
 * the flag is up. With no animation on the object at Start the flag stays false and the key does
 * nothing here.
 */
#include "app/pages/EscapePages.h"

#include "app/pages/BasePageAnimation.h"
#include "app/pages/StackPages.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace app {

void EscapePages::Start()
{
    _stackPages = StackPages::Instance();
    BasePageAnimation* animation = GetGameObject().GetComponent<BasePageAnimation>();
    if (animation == nullptr) {
        return;
    }
    engine::Ref<EscapePages> self(this);
    auto setActive = [self](bool value) {
        return [self, value] {
            if (self) {
                self->_isActive = value;
            }
        };
    };
    // A show cut short by a hide raises its end event first and the hide's start event second: the
    // flag goes true, then false, and so ends down as it must.
    _subscriptions.emplace_back(animation->OnShowAnimationEnd, setActive(true));
    _subscriptions.emplace_back(animation->OnMoveInAnimationEnd, setActive(true));
    _subscriptions.emplace_back(animation->OnHideAnimationStart, setActive(false));
    _subscriptions.emplace_back(animation->OnMoveInAnimationStart, setActive(false));
    _subscriptions.emplace_back(animation->OnMoveOutAnimationStart, setActive(false));
}

void EscapePages::Update()
{
    if (_isActive && engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        if (StackPages* stack = _stackPages.Get()) {
            stack->PageHide();
        }
    }
}

}  // namespace app
