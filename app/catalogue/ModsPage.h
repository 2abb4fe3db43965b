// The mods page: one button per catalogue record, in catalogue order, built
// once when the page is created. Without a usable catalogue it shows its
// empty-state object instead (the failed load has logged one error line
// naming the file).
#pragma once

#include "app/catalogue/OpenSelectedModPageButton.h"
#include "app/pages/BasePage.h"
#include "engine/ui/RectTransform.h"

namespace app {

class ModsPage : public BasePage {
public:
    // Creates the buttons under `_parent` from the catalogue asset.
    void CreateModButtons();
    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    engine::Ref<OpenSelectedModPageButton> _openModPageButtonTemplate;
    engine::Ref<engine::Transform> _parent;
    engine::Ref<engine::GameObject> _emptyState;
};

}  // namespace app
