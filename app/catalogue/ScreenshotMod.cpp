/*
 * Passes a carousel item's image reference to the field visitor.
 */
#include "app/catalogue/ScreenshotMod.h"

#include "engine/core/FieldVisitor.h"

namespace app {

void ScreenshotMod::Fields(engine::FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("Icon", Icon);
}

}  // namespace app
