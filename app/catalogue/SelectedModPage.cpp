/*
 * Shows one record and keeps it current while the page is open. Setup stores the record, fills the
 * texts and buttons, and then adds the screenshots. When the catalogue is replaced, the record is
 * looked up again and only ShowRecord runs, so the carousel is left alone. Other code reads the
 * stored record through GetModData.
 */
#include "app/catalogue/SelectedModPage.h"

#include "app/catalogue/ModsContainer.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"
#include "engine/ui/RectTransform.h"

namespace app {

void SelectedModPage::Fields(engine::FieldVisitor& visitor)
{
    BasePage::Fields(visitor);
    visitor.Field("_descriptionText", _descriptionText);
    visitor.Field("_nameMod", _nameMod);
    visitor.Field("_scrollRect", _scrollRect);
    visitor.Field("_screenshotsTemplate", _screenshotsTemplate);
    visitor.Field("_openVersionPageButton", _openVersionPageButton);
    visitor.Field("_openManualPageButton", _openManualPageButton);
    visitor.Field("_favourite", _favourite);
    visitor.Field("_installMarker", _installMarker);
}

void SelectedModPage::Setup(std::shared_ptr<ModData> modData)
{
    _modData = std::move(modData);
    if (_modData == nullptr) {
        engine::Log::Error("SelectedModPage: set up without a record");
        return;
    }
    ShowRecord();
    CreateScreenshots(_modData->Screenshots);
}

void SelectedModPage::Awake()
{
    BasePage::Awake();
    _catalogueChanged = engine::ScopedSubscription(ModsContainer::OnChanged(), [this] { OnCatalogueChanged(); });
}

void SelectedModPage::OnCatalogueChanged()
{
    if (_modData == nullptr) {
        return;
    }
    const auto container = engine::Resources::Load<ModsContainer>(ModsContainer::kResourcePath);
    if (container == nullptr) {
        return;
    }
    const auto& records = container->Records();
    // The id is the link between the catalogues, as a record's index may differ in the new one. If
    // the id is gone or no record comes back, the page keeps the old record, which its shared
    // pointer holds alive.
    if (const auto index = records->Find(_modData->Id())) {
        if (auto record = records->Record(*index)) {
            _modData = std::move(record);
            ShowRecord();
        }
    }
}

void SelectedModPage::ShowRecord()
{
    if (engine::TextLabel* name = _nameMod.Get()) {
        name->SetText(_modData->GetModName());
    }
    if (engine::TextLabel* description = _descriptionText.Get()) {
        description->SetText(_modData->GetDescription());
    }
    if (OpenPageButton* versions = _openVersionPageButton.Get()) {
        versions->GetGameObject().SetActive(!_modData->Version.empty());
    }
    if (OpenManualPageButton* manual = _openManualPageButton.Get()) {
        manual->SetManualType(_modData->Kind);
        // Kind 0 stands for no kind, so there is no manual to open and the button is hidden.
        manual->GetGameObject().SetActive(static_cast<int>(_modData->Kind) != 0);
    }
    if (FavouriteToggle* favourite = _favourite.Get()) {
        favourite->Setup(_modData->Id());
    }
    if (InstallMarker* marker = _installMarker.Get()) {
        marker->Setup(_modData);
    }
}

void SelectedModPage::CreateScreenshots(const std::vector<std::shared_ptr<engine::Sprite>>& screenshots)
{
    const FixedScrollRect* carousel = _scrollRect.Get();
    const ScreenshotMod* itemTemplate = _screenshotsTemplate.Get();
    const ScrollRectWithEvents* scroll = carousel != nullptr ? carousel->ScrollRect() : nullptr;
    engine::RectTransform* content = scroll != nullptr ? scroll->Content() : nullptr;
    // This test comes before the check of the carousel, so a record without pictures logs no error
    // on a page that lacks one.
    if (screenshots.empty()) {
        return;
    }
    if (content == nullptr || itemTemplate == nullptr) {
        engine::Log::Error("SelectedModPage: the page needs a carousel with content and a screenshot template");
        return;
    }
    // Items are added and none removed, so a second call with the same sprites would show them
    // twice. An item that cannot be made, or has no image, is passed over without stopping the
    // rest.
    for (const auto& sprite : screenshots) {
        if (ScreenshotMod* item = engine::Instantiate(*itemTemplate, &content->GetGameObject())) {
            if (engine::Image* icon = item->Icon.Get()) {
                icon->SetSprite(sprite);
                ModsContainer::OnPictureShown().Invoke(sprite.get());
            }
        }
    }
}

}  // namespace app
