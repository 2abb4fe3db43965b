/*
 * Supplies the catalogue's records from one of two sources. LoadFile opens a catalogue file and
 * hands it over through SetRecords, while a container filled by Fields holds only resource paths,
 * which Records loads at its first call and then caches. A null `_records` means that this loading
 * is still to be done.
 */
#include "app/catalogue/ModsContainer.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"

namespace app {

void ModsContainer::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("_modsData", _paths);
    // Newly read paths make the cached records stale, so the next Records call builds them again.
    if (visitor.IsReading()) {
        _records = nullptr;
    }
}

engine::Event<>& ModsContainer::OnChanged()
{
    static engine::Event<> changed;
    return changed;
}

engine::Event<const engine::Sprite*>& ModsContainer::OnPictureShown()
{
    static engine::Event<const engine::Sprite*> shown;
    return shown;
}

std::shared_ptr<engine::Asset> ModsContainer::LoadFile(const std::filesystem::path& file, std::string& error)
{
    auto records = CompactCatalogue::Open(file, file.generic_string(), error);
    if (records == nullptr) {
        return nullptr;
    }
    auto container = std::make_shared<ModsContainer>();
    container->SetRecords(std::move(records));
    return container;
}

// Does not raise OnChanged itself; that is left to the caller.
std::shared_ptr<const CompactCatalogue> ModsContainer::SetRecords(std::shared_ptr<const CompactCatalogue> records)
{
    auto replaced = std::move(_records);
    // Null becomes an empty catalogue, because a null `_records` would send Records back to
    // loading from the paths.
    _records = records != nullptr ? std::move(records) : CompactCatalogue::FromRecords({});
    _paths.clear();
    return replaced;
}

// Returns a reference to the member, so a caller that must outlast a SetRecords call copies the
// pointer.
const std::shared_ptr<const CompactCatalogue>& ModsContainer::Records() const
{
    if (_records != nullptr) {
        return _records;
    }
    std::vector<std::shared_ptr<ModData>> records;
    records.reserve(_paths.size());
    for (std::size_t i = 0; i < _paths.size(); ++i) {
        // The loader has already logged why a record did not load.
        auto record = _paths[i].empty() ? nullptr : engine::Resources::Load<ModData>(_paths[i]);
        if (record == nullptr) {
            engine::Log::ErrorFormat("{}: _modsData entry {} (\"{}\") is left out of the catalogue",
                                     ResourcePath().empty() ? kResourcePath : ResourcePath(), i, _paths[i]);
            continue;
        }
        records.push_back(std::move(record));
    }
    _records = CompactCatalogue::FromRecords(std::move(records));
    return _records;
}

}  // namespace app
