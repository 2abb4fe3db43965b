/*
 * A click asks the stack to hide its top page; without a stack it does nothing.
 */
#include "app/pages/ClosePageButton.h"

#include "app/pages/StackPages.h"

namespace app {

void ClosePageButton::OnClick()
{
    if (StackPages* stack = _stackPages.Get()) {
        stack->PageHide();
    }
}

}  // namespace app
