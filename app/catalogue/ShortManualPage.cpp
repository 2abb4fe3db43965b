/*
 * Ties the button to the page stack: a click reaches ShowLongInstruction, which has the stack show
 * the long page and then hands that page the kind SetupPage stored last.
 */
#include "app/catalogue/ShortManualPage.h"

#include "app/catalogue/LongManualPage.h"
#include "app/pages/StackPages.h"
#include "engine/core/FieldVisitor.h"

namespace app {

void ShortManualPage::Fields(engine::FieldVisitor& visitor)
{
    BasePage::Fields(visitor);
    visitor.Field("_openLongManualButton", _openLongManualButton);
    _content.Fields(visitor);
}

void ShortManualPage::Awake()
{
    BasePage::Awake();
    if (engine::Button* button = _openLongManualButton.Get()) {
        engine::Ref<ShortManualPage> self(this);
        // The handler tests self before using it, so a click that arrives once the page is gone
        // does nothing.
        _openLongManual = engine::ScopedSubscription(button->OnClick, [self] {
            if (self) {
                self->ShowLongInstruction();
            }
        });
    }
}

void ShortManualPage::SetupPage(ManualType manualType)
{
    _currentType = manualType;
    _content.Show(manualType);
}

void ShortManualPage::ShowLongInstruction()
{
    StackPages* stack = StackPages::Instance();
    if (stack == nullptr) {
        return;
    }
    if (LongManualPage* page = stack->PageShow<LongManualPage>(PageType::LongManual)) {
        page->SetupPage(_currentType);
    }
}

}  // namespace app
