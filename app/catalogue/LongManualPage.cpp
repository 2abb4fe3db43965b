/*
 * Visits the base page's fields first, then those of its manual blocks.
 */
#include "app/catalogue/LongManualPage.h"

#include "engine/core/FieldVisitor.h"

namespace app {

void LongManualPage::Fields(engine::FieldVisitor& visitor)
{
    BasePage::Fields(visitor);
    _content.Fields(visitor);
}

}  // namespace app
