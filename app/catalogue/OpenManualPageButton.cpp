#include "app/catalogue/OpenManualPageButton.h"

#include "app/catalogue/ShortManualPage.h"
#include "app/pages/StackPages.h"
#include "engine/data/FieldVisitor.h"

namespace app {

void OpenManualPageButton::Fields(engine::FieldVisitor& visitor)
{
    PageBaseButton::Fields(visitor);
    visitor.Field("_manualType", _manualType);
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
