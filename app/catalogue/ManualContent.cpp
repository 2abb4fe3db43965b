/*
 * Picks the prepared block of a manual kind, points the scroll view at it and activates it.
 * BlockOf makes the choice, and Show acts on it.
 */
#include "app/catalogue/ManualContent.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/RectTransform.h"

namespace app {

void ManualContent::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("_modsContent", modsContent);
    visitor.Field("_worldContent", worldContent);
    visitor.Field("_skinsContent", skinsContent);
    visitor.Field("_scrollRect", scrollRect);
}

engine::GameObject* ManualContent::BlockOf(ManualType manualType) const
{
    switch (manualType) {
    case ManualType::Mods:
        return modsContent.Get();
    case ManualType::World:
        return worldContent.Get();
    case ManualType::Skins:
        return skinsContent.Get();
    }
    // Reached by a value outside the enum, such as the 0 of a field never set; Show then returns
    // before it touches the scroll view.
    return nullptr;
}

void ManualContent::Show(ManualType manualType) const
{
    engine::GameObject* block = BlockOf(manualType);
    if (block == nullptr) {
        return;
    }
    if (engine::ScrollRect* scroll = scrollRect.Get()) {
        scroll->SetContent(dynamic_cast<engine::RectTransform*>(&block->GetTransform()));
    }
    block->SetActive(true);
}

}  // namespace app
