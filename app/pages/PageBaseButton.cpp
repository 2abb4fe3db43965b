/*
 * Keeps the base's click hookup and looks up the stack for subclasses.
 */
#include "app/pages/PageBaseButton.h"

#include "app/pages/StackPages.h"

namespace app {

void PageBaseButton::Start()
{
    BaseButton::Start();
    _stackPages = StackPages::Instance();
}

}  // namespace app
