// One button of the mods list: shows a record's name and icon and opens the
// selected-mod page for it.
#pragma once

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
    std::shared_ptr<ModData> _modData;
};

}  // namespace app
