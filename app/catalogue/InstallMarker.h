// The "Installed" or "Update available" marker of a record: on each row of
// the mods list, on a mod's page and on the rows of "My mods". It shows one
// of its two children (each with its own localized text) or neither, from
// the installed index and the catalogue's record, and follows the index
// when the same record is taken, updated or removed meanwhile. Set up again
// for each record a row shows.
#pragma once

#include "app/catalogue/InstalledRecords.h"
#include "app/catalogue/ModData.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

#include <memory>

namespace app {

class InstallMarker : public engine::Component {
public:
    void Setup(std::shared_ptr<ModData> record);
    InstallState State() const { return _state; }
    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void OnEnable() override;

private:
    void Refresh();

    engine::Ref<engine::GameObject> _installed;
    engine::Ref<engine::GameObject> _updateAvailable;
    std::shared_ptr<ModData> _record;
    InstallState _state = InstallState::NotInstalled;
    engine::ScopedSubscription _changes;
};

}  // namespace app
