#include "app/catalogue/OpenManualPageButton.h"

#include "app/catalogue/ShortManualPage.h"
#include "app/pages/StackPages.h"
#include "engine/core/FieldVisitor.h"

namespace app {

void OpenManualPageButton::Fields(engine::FieldVisitor& visitor)
{
    PageBaseButton::Fields(visitor);
    // NOTE: an unset kind is 0, which no kind's name stands for; it is left
    // out of dumps and copies so that copying a button without a kind is not
    // an error, and it stays 0 in the copy.
    if (visitor.IsReading() || static_cast<int>(_manualType) != 0) {
        visitor.Field("_manualType", _manualType);
    }
}

void OpenManualPageButton::OnClick()
{
    StackPages* stack = _stackPages.Get();
    if (stack == nullptr) {
        return;
    }
    if (ShortManualPage* page = stack->PageShow<ShortManualPage>(PageType::ShortManual)) {
        page->SetupPage(_manualType);
    }
}

}  // namespace app
