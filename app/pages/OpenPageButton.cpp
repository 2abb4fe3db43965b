/*
 * A click asks the stack to show a page of the configured type, which is Main when no value is
 * set.
 */
#include "app/pages/OpenPageButton.h"

#include "app/pages/StackPages.h"
#include "engine/core/FieldVisitor.h"

namespace app {

void OpenPageButton::OnClick()
{
    if (StackPages* stack = _stackPages.Get()) {
        stack->PageShow(_pageType);
    }
}

void OpenPageButton::Fields(engine::FieldVisitor& visitor)
{
    PageBaseButton::Fields(visitor);
    visitor.Field("_pageType", _pageType);
}

}  // namespace app
