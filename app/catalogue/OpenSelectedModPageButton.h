// One button of the mods list: shows a record's name and icon and opens the
// selected-mod page for it. Its star and its installed marker, when the row
// has them, are bound in Setup, so that a row set up for another record
// shows that record's.
#pragma once

#include "app/catalogue/FavouriteToggle.h"
#include "app/catalogue/InstallMarker.h"
#include "app/catalogue/ModData.h"
#include "app/pages/PageBaseButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

#include <memory>

namespace app {

class OpenSelectedModPageButton : public PageBaseButton {
public:
    void Setup(std::shared_ptr<ModData> modData);
    // Marks the part of the name that `query` matches (case and accents
    // aside); an empty query shows the plain name.
    void ShowMatch(std::string_view query);
    const std::shared_ptr<ModData>& GetModData() const { return _modData; }
    void OnClick() override;
    void Fields(engine::FieldVisitor& visitor) override;

private:
    engine::Ref<engine::TextLabel> _nameMod;
    engine::Ref<engine::Image> _iconMod;
    engine::Ref<FavouriteToggle> _favourite;
    engine::Ref<InstallMarker> _installMarker;
    std::shared_ptr<ModData> _modData;
};

}  // namespace app
