#include "app/catalogue/ModsContainer.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"

namespace app {

void ModsContainer::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("_modsData", _paths);
    if (visitor.IsReading()) {
        _isResolved = false;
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

void ModsContainer::SetModDatas(std::vector<std::shared_ptr<ModData>> records)
{
    _modsData = std::move(records);
    _paths.clear();
    for (const auto& record : _modsData) {
        _paths.push_back(record != nullptr ? record->ResourcePath() : std::string{});
    }
    _isResolved = true;
}

const std::vector<std::shared_ptr<ModData>>& ModsContainer::GetModDatas() const
{
    if (_isResolved) {
        return _modsData;
    }
    _isResolved = true;
    _modsData.clear();
    _modsData.reserve(_paths.size());
    for (std::size_t i = 0; i < _paths.size(); ++i) {
        // The loader has already logged why a record did not load.
        auto record = _paths[i].empty() ? nullptr : engine::Resources::Load<ModData>(_paths[i]);
        if (record == nullptr) {
            engine::Log::ErrorFormat("{}: _modsData entry {} (\"{}\") is left out of the catalogue",
                                     ResourcePath().empty() ? kResourcePath : ResourcePath(), i, _paths[i]);
            continue;
        }
        _modsData.push_back(std::move(record));
    }
    return _modsData;
}

}  // namespace app
