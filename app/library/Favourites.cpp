/*
 * Keeps a sorted set of starred ids in memory and mirrors it to a JSON file. The constructor loads
 * the file once; after that Set is the one place that changes the set, and it updates memory,
 * raises the revision, writes the whole list and then notifies listeners, in that order. Current
 * holds a single shared store and replaces it when the data folder's path changes.
 */
#include "app/library/Favourites.h"

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

#include <fmt/format.h>

#include <memory>

namespace app {

Favourites::Favourites(std::filesystem::path file) : _file(std::move(file))
{
    Load();
}

namespace {
std::unique_ptr<Favourites>& CurrentFavourites()
{
    static std::unique_ptr<Favourites> current;
    return current;
}
}  // namespace

void Favourites::ForgetCurrent()
{
    CurrentFavourites().reset();
}

Favourites& Favourites::Current()
{
    std::unique_ptr<Favourites>& current = CurrentFavourites();
    const std::filesystem::path folder = engine::Paths::PersistentDataPath();
    const std::filesystem::path file = folder.empty() ? std::filesystem::path() : folder / kFileName;
    // Replacing the store destroys the old one, so a reference from an earlier call must not be
    // kept across a folder change or ForgetCurrent.
    if (current == nullptr || current->File().Path() != file) {
        current = std::make_unique<Favourites>(file);
    }
    return *current;
}

void Favourites::Load()
{
    const auto document = _file.Read();
    if (!document) {
        return;
    }
    const auto list = document->is_object() ? document->find("favourites") : document->end();
    if (list == document->end() || !list->is_array()) {
        _file.RejectContent("expected an object with a list \"favourites\" of record ids");
        return;
    }
    // Ids are gathered aside and taken over only when the whole list is good: one bad entry among
    // ten leaves the store empty, not half filled. Duplicates collapse in the set.
    std::set<std::string, std::less<>> ids;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& entry = (*list)[i];
        if (!entry.is_string() || entry.get_ref<const std::string&>().empty() ||
            entry.get_ref<const std::string&>().size() > kMaxIdBytes) {
            _file.RejectContent(
                fmt::format("\"favourites\"[{}] is not a record id (a string of 1 to {} bytes)", i, kMaxIdBytes));
            return;
        }
        ids.insert(entry.get<std::string>());
    }
    _ids = std::move(ids);
}

bool Favourites::Contains(std::string_view id) const
{
    return _ids.find(id) != _ids.end();
}

bool Favourites::Set(std::string_view id, bool isFavourite)
{
    if (id.empty() || id.size() > kMaxIdBytes) {
        engine::Log::ErrorFormat("Favourites: '{}' is not a record id", id.substr(0, 40));
        return false;
    }
    const auto found = _ids.find(id);
    // Already in the wanted state: this counts as success, but the revision stays, nothing is
    // written and no event is raised.
    if (isFavourite == (found != _ids.end())) {
        return true;
    }
    if (isFavourite) {
        _ids.emplace(id);
    } else {
        _ids.erase(found);
    }
    ++_revision;
    nlohmann::json document = {{"favourites", nlohmann::json::array()}};
    for (const std::string& each : _ids) {
        document["favourites"].push_back(each);
    }
    _file.Write(document);
    const std::string changed(id);
    OnChanged.Invoke(changed);
    return true;
}

}  // namespace app
