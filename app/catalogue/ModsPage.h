// The mods page: one button per catalogue record, in catalogue order, built
// when the page is created and again, in place, whenever the catalogue is
// replaced (the list keeps its scroll position). Without a usable catalogue it shows its
// empty-state object instead (the failed load has logged one error line
// naming the file).
#pragma once

#include "app/catalogue/OpenSelectedModPageButton.h"
#include "app/pages/BasePage.h"
#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"

namespace app {

class ModsPage : public BasePage {
public:
    // Creates the buttons under `_parent` from the catalogue asset.
    void CreateModButtons();
    // Drops the buttons and creates them again from the catalogue, keeping
    // the list where it was scrolled to.
    void RebuildModButtons();
    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    engine::Ref<OpenSelectedModPageButton> _openModPageButtonTemplate;
    engine::Ref<engine::Transform> _parent;
    engine::Ref<engine::GameObject> _emptyState;
    engine::ScopedSubscription _catalogueChanged;
};

}  // namespace app
