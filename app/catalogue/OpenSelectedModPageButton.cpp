/*
 * Fills a list row from a record and opens that record's page on click. Setup has to run before
 * ShowMatch, which takes the name from the stored record and replaces the plain label with a
 * marked-up one.
 */
#include "app/catalogue/OpenSelectedModPageButton.h"

#include "app/catalogue/ModsContainer.h"
#include "app/catalogue/ModsFilter.h"
#include "app/catalogue/SelectedModPage.h"
#include "app/pages/StackPages.h"
#include "engine/core/FieldVisitor.h"

namespace app {

void OpenSelectedModPageButton::Fields(engine::FieldVisitor& visitor)
{
    PageBaseButton::Fields(visitor);
    visitor.Field("_nameMod", _nameMod);
    visitor.Field("_iconMod", _iconMod);
    visitor.Field("_favourite", _favourite);
    visitor.Field("_installMarker", _installMarker);
    visitor.Field("_modData", _modData);
}

void OpenSelectedModPageButton::Setup(std::shared_ptr<ModData> modData)
{
    _modData = std::move(modData);
    // A null record is stored, but the widgets keep what they showed before.
    if (_modData == nullptr) {
        return;
    }
    if (engine::TextLabel* name = _nameMod.Get()) {
        name->SetText(_modData->GetModName());
    }
    if (engine::Image* icon = _iconMod.Get()) {
        icon->SetSprite(_modData->Icon);
        ModsContainer::OnPictureShown().Invoke(_modData->Icon.get());
    }
    if (FavouriteToggle* favourite = _favourite.Get()) {
        favourite->Setup(_modData->Id());
    }
    if (InstallMarker* marker = _installMarker.Get()) {
        marker->Setup(_modData);
    }
}

void OpenSelectedModPageButton::ShowMatch(std::string_view query)
{
    engine::TextLabel* name = _nameMod.Get();
    if (name == nullptr || _modData == nullptr || query.empty()) {
        return;
    }
    std::string text = _modData->GetModName();
    const auto [start, length] = ModsFilter::MatchInName(text, query);
    if (start != std::string::npos) {
        // The closing tag goes in first, so that `start` still points at the match. For start 2
        // and length 3 it lands at 5, then the opening tag at 2.
        text.insert(start + length, "</color>");
        text.insert(start, "<color=#ffd54a>");
    }
    name->SetText(std::move(text));
}

void OpenSelectedModPageButton::OnClick()
{
    StackPages* stack = _stackPages.Get();
    if (stack == nullptr) {
        return;
    }
    if (SelectedModPage* page = stack->PageShow<SelectedModPage>(PageType::SelectedMod)) {
        page->Setup(_modData);
    }
}

}  // namespace app
