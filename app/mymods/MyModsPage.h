// "My mods": what the user has taken, one row per installed record in the
// order of first delivery, each with its marker and its open, update and
// remove buttons; an empty-state text when nothing is installed; and
// "Update all", which loads every record whose catalogue entry is newer, one
// after another, recording each success. The list follows the installed
// index while the page shows (a removal, a finished update).
//
// Closing the page ends a running "Update all": the load that runs stops
// and removes what it had written, and nothing of it runs on the page.
#pragma once

#include "app/catalogue/ModData.h"
#include "app/mymods/MyModsRow.h"
#include "app/pages/BasePage.h"
#include "engine/async/Task.h"
#include "engine/core/CancellationToken.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"

#include <memory>
#include <vector>

namespace app {

class MyModsPage : public BasePage {
public:
    // Builds the rows again from the installed index and the catalogue.
    void Rebuild();
    std::size_t RowCount() const { return _rows.size(); }
    // The catalogue records that have an update, in the list's order.
    std::vector<std::shared_ptr<ModData>> Updatable();
    // Loads each updatable record in turn; false when nothing needs it or a
    // run is going on.
    bool UpdateAll();
    bool IsUpdating() const { return _updateSource != nullptr; }

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Task<> RunUpdates(std::vector<std::shared_ptr<ModData>> records);
    void ShowProgress(std::size_t done, std::size_t total);

    engine::Ref<MyModsRow> _rowTemplate;
    engine::Ref<engine::Transform> _parent;
    engine::Ref<engine::GameObject> _emptyState;
    engine::Ref<engine::Button> _updateAllButton;
    engine::Ref<engine::TextLabel> _progressText;
    std::vector<engine::Ref<engine::GameObject>> _rows;
    std::shared_ptr<engine::CancellationTokenSource> _updateSource;
    engine::ScopedSubscription _indexChanges;
    engine::ScopedSubscription _updateAllClick;
};

}  // namespace app
