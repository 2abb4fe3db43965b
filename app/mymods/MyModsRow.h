// One row of "My mods": an installed record's name and icon, its marker, and
// what can be done with it - open it in the host game again, update it when
// the catalogue's record is newer (through the mod's page and the load-mod
// page, as a first delivery goes), and remove it after a confirmation box.
// An installed record that the catalogue no longer has shows its id, and
// can be opened and removed but not updated.
#pragma once

#include "app/catalogue/InstallMarker.h"
#include "app/catalogue/InstalledRecords.h"
#include "app/catalogue/ModData.h"
#include "app/library/InstalledMods.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

#include <memory>

namespace app {

class StackPages;

class MyModsRow : public engine::Component {
public:
    // The confirmation box's template and its buttons' paths.
    static constexpr const char* kConfirmTemplate = "Prefabs/UI/Dialogs/Confirm";
    static constexpr const char* kConfirmButton = "Panel/Confirm";
    static constexpr const char* kCancelButton = "Panel/Cancel";

    void Setup(InstalledMod installed, std::shared_ptr<ModData> record, engine::Ref<StackPages> stack);
    const InstalledMod& Installed() const { return _installed; }
    const std::shared_ptr<ModData>& Record() const { return _record; }

    void Open();
    // Shows the mod's page and the load-mod page over "My mods".
    void StartUpdate();
    // Asks first; the file and the entry go when the user confirms.
    void AskRemove();

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    engine::Ref<engine::TextLabel> _name;
    engine::Ref<engine::Image> _icon;
    engine::Ref<InstallMarker> _installMarker;
    engine::Ref<engine::Button> _openButton;
    engine::Ref<engine::Button> _updateButton;
    engine::Ref<engine::Button> _removeButton;
    InstalledMod _installed;
    std::shared_ptr<ModData> _record;
    engine::Ref<StackPages> _stackPages;
    engine::ScopedSubscription _openClick;
    engine::ScopedSubscription _updateClick;
    engine::ScopedSubscription _removeClick;
};

}  // namespace app
