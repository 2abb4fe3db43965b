// What both manual pages share: one prepared content block per kind, of
// which the page activates the requested one and makes it the content of its
// scroll view.
#pragma once

#include "app/catalogue/ManualType.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ScrollRect.h"

namespace app {

struct ManualContent {
    engine::Ref<engine::GameObject> modsContent;
    engine::Ref<engine::GameObject> worldContent;
    engine::Ref<engine::GameObject> skinsContent;
    engine::Ref<engine::ScrollRect> scrollRect;

    // The block of the kind, or null for a value without one.
    engine::GameObject* BlockOf(ManualType manualType) const;
    // Shows the kind's block; any other value changes nothing.
    void Show(ManualType manualType) const;
    void Fields(engine::FieldVisitor& visitor);
};

}  // namespace app
