/*
 * Keeps the list of rows in step with the installed index and runs the batch update. A change in
 * the index leads to Rebuild, which destroys the old rows and makes new ones from the index and
 * the catalogue. UpdateAll gathers the newer records and hands them to the coroutine RunUpdates,
 * which loads them one by one and records the successes. _updateSource marks a running batch:
 * RunUpdates sets and clears it, Rebuild reads it for the button, and OnDestroy takes it and
 * cancels.
 */
#include "app/mymods/MyModsPage.h"

#include "app/catalogue/InstalledRecords.h"
#include "app/catalogue/ModsContainer.h"
#include "app/delivery/LoadModPage.h"
#include "app/delivery/RemoteFile.h"
#include "app/library/InstalledMods.h"
#include "app/pages/StackPages.h"
#include "engine/core/Enum.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"

#include <fmt/format.h>

#include <map>

namespace app {
namespace {

// The catalogue's records of the installed entries, by id: one pass over
// the ids, records made only for those.
std::map<std::string, std::shared_ptr<ModData>, std::less<>> CatalogueById(const std::vector<InstalledMod>& entries)
{
    std::map<std::string, std::shared_ptr<ModData>, std::less<>> byId;
    for (const InstalledMod& entry : entries) {
        // The null entries are the set of wanted ids, filled in by the scan below.
        byId.emplace(entry.id, nullptr);
    }
    if (const auto container = engine::Resources::Load<ModsContainer>(ModsContainer::kResourcePath)) {
        const auto& records = container->Records();
        for (std::size_t i = 0; i < records->Count(); ++i) {
            // A slot that is already filled is skipped, so the first of several records with one
            // id wins.
            if (const auto found = byId.find(records->Columns().ids.At(i)); found != byId.end() && !found->second) {
                found->second = records->Record(i);
            }
        }
    }
    // Ids without a record are dropped, so callers may use a found record without a null check, as
    // Updatable does. If the container did not load, the map comes back empty.
    std::erase_if(byId, [](const auto& entry) { return entry.second == nullptr; });
    return byId;
}

}  // namespace

void MyModsPage::Fields(engine::FieldVisitor& visitor)
{
    BasePage::Fields(visitor);
    visitor.Field("_rowTemplate", _rowTemplate);
    visitor.Field("_parent", _parent);
    visitor.Field("_emptyState", _emptyState);
    visitor.Field("_updateAllButton", _updateAllButton);
    visitor.Field("_progressText", _progressText);
}

void MyModsPage::Awake()
{
    BasePage::Awake();
    // The callbacks hold a Ref and resolve it at each call, so a call that arrives after the page
    // is gone does nothing.
    const engine::Ref<MyModsPage> self(this);
    _indexChanges = engine::ScopedSubscription(InstalledMods::Current().OnChanged, [self](const std::string&) {
        if (MyModsPage* page = self.Get()) {
            page->Rebuild();
        }
    });
    if (engine::Button* button = _updateAllButton.Get()) {
        _updateAllClick = engine::ScopedSubscription(button->OnClick, [self] {
            if (MyModsPage* page = self.Get()) {
                page->UpdateAll();
            }
        });
    }
    ShowProgress(0, 0);
    Rebuild();
}

void MyModsPage::OnDestroy()
{
    // Moving the pointer out leaves _updateSource null before Cancel runs, so code woken by the
    // cancellation no longer sees a batch on this page.
    if (const auto source = std::move(_updateSource)) {
        source->Cancel();
    }
}

void MyModsPage::Rebuild()
{
    for (const auto& row : _rows) {
        if (engine::GameObject* object = row.Get()) {
            engine::Destroy(*object);
        }
    }
    _rows.clear();
    const MyModsRow* rowTemplate = _rowTemplate.Get();
    engine::Transform* parent = _parent.Get();
    const std::vector<InstalledMod> entries = InstalledMods::Current().Entries();
    // A missing template or parent matters only when there is something to list; an empty index
    // needs neither.
    if (!entries.empty() && (rowTemplate == nullptr || parent == nullptr)) {
        engine::Log::Error("MyModsPage: the page needs a row template and a parent for the list");
    } else if (!entries.empty()) {
        const auto catalogue = CatalogueById(entries);
        for (const InstalledMod& entry : entries) {
            const auto found = catalogue.find(entry.id);
            if (MyModsRow* row = engine::Instantiate(*rowTemplate, &parent->GetGameObject())) {
                // An entry that is no longer in the catalogue still gets a row, with a null
                // record.
                row->Setup(entry, found != catalogue.end() ? found->second : nullptr, _stackPages);
                _rows.emplace_back(&row->GetGameObject());
            }
        }
    }
    if (engine::GameObject* empty = _emptyState.Get()) {
        empty->SetActive(_rows.empty());
    }
    if (engine::Button* button = _updateAllButton.Get()) {
        // Recording a success during a batch can bring a rebuild through the index's event.
        // IsUpdating() keeps the button off until the run is over.
        button->SetInteractable(!IsUpdating() && !Updatable().empty());
    }
}

std::vector<std::shared_ptr<ModData>> MyModsPage::Updatable()
{
    std::vector<std::shared_ptr<ModData>> records;
    const std::vector<InstalledMod> entries = InstalledMods::Current().Entries();
    const auto catalogue = CatalogueById(entries);
    for (const InstalledMod& entry : entries) {
        const auto found = catalogue.find(entry.id);
        if (found != catalogue.end() && InstalledRecords::IsNewer(*found->second, entry)) {
            records.push_back(found->second);
        }
    }
    return records;
}

bool MyModsPage::UpdateAll()
{
    auto records = Updatable();
    // A second run is refused because it would overwrite _updateSource, and closing the page could
    // then no longer cancel the first.
    if (IsUpdating() || records.empty()) {
        return false;
    }
    RunUpdates(std::move(records)).Forget();
    return true;
}

engine::Task<> MyModsPage::RunUpdates(std::vector<std::shared_ptr<ModData>> records)
{
    // As on the load-mod page: the run's own source, kept by this frame, and
    // after a cancellation only locals are touched.
    auto source = std::make_shared<engine::CancellationTokenSource>();
    _updateSource = source;
    const engine::CancellationToken token = source->Token();
    const engine::Ref<MyModsPage> self(this);
    if (engine::Button* button = _updateAllButton.Get()) {
        button->SetInteractable(false);
    }
    std::size_t done = 0;
    for (const auto& record : records) {
        ShowProgress(done, records.size());
        // The loader writes to the record's ModPath, the same path that is recorded after a
        // success.
        const std::unique_ptr<IFileLoader> loader = LoadModPage::MakeLoader(record->ModPath(), RemoteFile::Of(*record));
        LoadStatus status = LoadStatus::Cancel;
        try {
            status = co_await loader->Load(token);
        } catch (const engine::OperationCanceled&) {
            co_return;
        }
        // The page may have been destroyed while the load was suspended, and a load may also
        // return normally after a cancellation. No member may be used after the co_await until
        // this check has passed.
        if (token.IsCancellationRequested() || self.Get() == nullptr) {
            co_return;
        }
        if (status == LoadStatus::Success) {
            InstalledRecords::Record(*record, record->ModPath());
        } else {
            engine::Log::ErrorFormat("My mods: updating '{}' ended with {}", record->Id(), engine::EnumName(status));
        }
        // A failed load is logged and counted too, so three records with one failure still end at
        // "3 / 3".
        ++done;
    }
    MyModsPage* page = self.Get();
    if (page == nullptr) {
        co_return;
    }
    // The source is cleared only if it is still this run's own, and before Rebuild, which would
    // otherwise leave the button disabled.
    if (page->_updateSource == source) {
        page->_updateSource.reset();
    }
    page->ShowProgress(done, records.size());
    page->Rebuild();
}

void MyModsPage::ShowProgress(std::size_t done, std::size_t total)
{
    if (engine::TextLabel* text = _progressText.Get()) {
        // A total of zero hides the text, which is how Awake starts the page.
        text->GetGameObject().SetActive(total > 0);
        text->SetText(fmt::format("{} / {}", done, total));
    }
}

}  // namespace app
