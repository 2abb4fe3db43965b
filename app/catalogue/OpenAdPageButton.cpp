/*
 * Finds the chosen record through the selected-mod page on the stack and lets its ad flag pick the
 * next page. Without that page or its record it logs an error and stays put.
 */
#include "app/catalogue/OpenAdPageButton.h"

#include "app/catalogue/SelectedModPage.h"
#include "app/pages/StackPages.h"
#include "engine/core/Log.h"

namespace app {

void OpenAdPageButton::OnClick()
{
    StackPages* stack = _stackPages.Get();
    if (stack == nullptr) {
        return;
    }
    const SelectedModPage* selected = stack->GetPage<SelectedModPage>(PageType::SelectedMod);
    if (selected == nullptr || selected->GetModData() == nullptr) {
        engine::Log::Error("OpenAdPageButton: no selected mod on the page stack");
        return;
    }
    stack->PageShow(selected->GetModData()->IsShowRewardAdAfterOpenMod() ? PageType::ShowAD : PageType::LoadMod);
}

}  // namespace app
