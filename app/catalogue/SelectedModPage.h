// A mod's page (kept open, with its texts brought up to date, when the
// catalogue is replaced): its name, its description, a screenshot carousel, the
// versions button (hidden when the record names no version) and the manual
// button of the mod's kind, the record's star and its installed marker. The rest of the app finds the chosen record
// here, through the page stack.
#pragma once

#include "app/catalogue/FavouriteToggle.h"
#include "app/catalogue/FixedScrollRect.h"
#include "app/catalogue/InstallMarker.h"
#include "app/catalogue/ModData.h"
#include "app/catalogue/OpenManualPageButton.h"
#include "app/catalogue/ScreenshotMod.h"
#include "app/pages/BasePage.h"
#include "app/pages/OpenPageButton.h"
#include "engine/core/Event.h"
#include "engine/ui/TextLabel.h"

#include <memory>
#include <vector>

namespace app {

class SelectedModPage : public BasePage {
public:
    void Setup(std::shared_ptr<ModData> modData);
    // One carousel item per sprite, in order, as the last children of the
    // carousel's content.
    void CreateScreenshots(const std::vector<std::shared_ptr<engine::Sprite>>& screenshots);

    const std::shared_ptr<ModData>& GetModData() const { return _modData; }
    void SetModData(std::shared_ptr<ModData> modData) { _modData = std::move(modData); }
    FixedScrollRect* Carousel() const { return _scrollRect.Get(); }

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    // The record's texts and buttons (not the carousel, which keeps its place).
    void ShowRecord();
    // After the catalogue was replaced: the same record (by id) in the new one.
    void OnCatalogueChanged();

    engine::Ref<engine::TextLabel> _descriptionText;
    engine::Ref<engine::TextLabel> _nameMod;
    engine::Ref<FixedScrollRect> _scrollRect;
    engine::Ref<ScreenshotMod> _screenshotsTemplate;
    engine::Ref<OpenPageButton> _openVersionPageButton;
    engine::Ref<OpenManualPageButton> _openManualPageButton;
    engine::Ref<FavouriteToggle> _favourite;
    engine::Ref<InstallMarker> _installMarker;
    std::shared_ptr<ModData> _modData;
    engine::ScopedSubscription _catalogueChanged;
};

}  // namespace app
