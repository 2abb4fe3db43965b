/*
 * Keeps two child objects in step with the install state of one record. Setup takes the record and
 * subscribes to the installed index; Setup, a matching index event and OnEnable all lead to
 * Refresh, which computes the state again and switches the children.
 */
#include "app/catalogue/InstallMarker.h"

#include "engine/core/FieldVisitor.h"

namespace app {

void InstallMarker::Fields(engine::FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("_installed", _installed);
    visitor.Field("_updateAvailable", _updateAvailable);
    // Set by Setup; a field so that dumps and scripts can read what shows.
    visitor.Field("_state", _state);
}

void InstallMarker::Setup(std::shared_ptr<ModData> record)
{
    _record = std::move(record);
    const engine::Ref<InstallMarker> self(this);
    _changes = engine::ScopedSubscription(InstalledMods::Current().OnChanged, [self](const std::string& id) {
        // The marker is reached through a Ref and checked for null first. The id is compared with
        // the record held when the event arrives.
        InstallMarker* marker = self.Get();
        if (marker != nullptr && marker->_record != nullptr && id == marker->_record->Id()) {
            marker->Refresh();
        }
    });
    Refresh();
}

void InstallMarker::OnEnable()
{
    // Without a record yet, the children stay as they are.
    if (_record != nullptr) {
        Refresh();
    }
}

void InstallMarker::Refresh()
{
    _state = _record != nullptr ? InstalledRecords::StateOf(*_record) : InstallState::NotInstalled;
    if (engine::GameObject* installed = _installed.Get()) {
        installed->SetActive(_state == InstallState::Installed);
    }
    if (engine::GameObject* update = _updateAvailable.Get()) {
        update->SetActive(_state == InstallState::UpdateAvailable);
    }
}

}  // namespace app
