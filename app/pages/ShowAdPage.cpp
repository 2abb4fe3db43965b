#include "app/pages/ShowAdPage.h"

#include "app/pages/StackPages.h"
#include "engine/core/GameObject.h"

namespace app {

void ShowAdPage::Awake()
{
    BasePage::Awake();
    BasePageAnimation* animation = PageAnimation();
    if (animation == nullptr) {
        return;
    }
    engine::Ref<ShowAdPage> self(this);
    _moveOutEnd = engine::ScopedSubscription(animation->OnMoveOutAnimationEnd, [self] {
        if (!self) {
            return;
        }
        if (StackPages* stack = self->_stackPages.Get()) {
            stack->RemovePage(PageType::ShowAD);
            self->BringBackUncoveredPage(*stack);
        }
        self->Dispose();
    });
}

void ShowAdPage::BringBackUncoveredPage(StackPages& stack)
{
    // The move-out usually ends with the covering page on top. When that page
    // closes before the move-out is over, the move-in that the close starts
    // here cuts the move-out short: the page beneath the ad page is on top by
    // then, still moved out, and nothing else would bring it back.
    if (stack.Count() == 0) {
        return;
    }
    BasePage* top = stack.GetCurrentPage();
    if (top == nullptr || top == this || !top->IsMovedOut()) {
        return;
    }
    const engine::GameObject& object = top->GetGameObject();
    if (object.IsDestroying() || object.IsBeingDestroyed()) {
        return;
    }
    top->MoveIn();
}

}  // namespace app
