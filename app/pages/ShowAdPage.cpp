#include "app/pages/ShowAdPage.h"

#include "app/pages/StackPages.h"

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
        }
        self->Dispose();
    });
}

}  // namespace app
