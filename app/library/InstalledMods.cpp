/*
 * Keeps an index of delivered files and checks it against the disk whenever it is asked. Entries
 * live in a map by id, while a separate list holds the ids in order of first delivery; both must
 * always hold the same ids. Record and Drop change the two together, then call Save and raise
 * OnChanged. Find, StateOf and Entries look like plain queries but drop entries whose file has
 * gone, so they too can write the index and raise the event.
 */
#include "app/library/InstalledMods.h"

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <memory>
#include <system_error>

namespace app {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::size_t kMaxTextBytes = 1024;

// The text has a fixed width of 20 characters, which fits the buffer with its terminator.
std::string NowUtc()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// A key of the save folder: relative, and never leaving it.
bool IsFileKey(std::string_view key)
{
    if (key.empty() || key.size() > kMaxTextBytes) {
        return false;
    }
    const fs::path path(key);
    if (path.is_absolute()) {
        return false;
    }
    // Whole path parts are compared, so "a/../b" is refused although it would stay inside, while
    // "a..b" is an ordinary name.
    return std::none_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

// An absent optional field gives an empty string, an absent required one gives none. A field that
// is present but not a string, or is too long, gives none in both cases, so optional fields can
// still spoil an entry.
std::optional<std::string> Text(const json& entry, const char* name, bool isRequired)
{
    const auto found = entry.find(name);
    if (found == entry.end()) {
        return isRequired ? std::nullopt : std::optional<std::string>(std::string());
    }
    if (!found->is_string() || found->get_ref<const std::string&>().size() > kMaxTextBytes) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

std::optional<std::int64_t> Count(const json& entry, const char* name)
{
    const auto found = entry.find(name);
    if (found == entry.end() || !found->is_number_integer()) {
        return std::nullopt;
    }
    // JSON integers can exceed the signed range: 9223372036854775808 would wrap to a negative
    // number in the conversion below, so it is refused beforehand.
    if (found->is_number_unsigned() &&
        found->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    const auto value = found->get<std::int64_t>();
    return value >= 0 ? std::optional<std::int64_t>(value) : std::nullopt;
}

// One entry of the file, or none when it does not hold one.
std::optional<InstalledMod> ReadEntry(const json& entry)
{
    if (!entry.is_object()) {
        return std::nullopt;
    }
    InstalledMod mod;
    const auto id = Text(entry, "id", true);
    const auto key = Text(entry, "file", true);
    const auto revision = Count(entry, "revision");
    const auto size = Count(entry, "size");
    const auto recordSha = Text(entry, "recordSha256", false);
    const auto sha = Text(entry, "sha256", false);
    const auto at = Text(entry, "installedAt", false);
    // The id must also be non-empty, as it is the map's key, and the file key must pass IsFileKey,
    // as it is later joined to the save folder for reading and deleting.
    if (!id || id->empty() || !key || !IsFileKey(*key) || !revision || !size || !recordSha || !sha || !at) {
        return std::nullopt;
    }
    mod.id = *id;
    mod.fileKey = *key;
    mod.revision = *revision;
    mod.size = *size;
    mod.recordSha256 = *recordSha;
    mod.sha256 = *sha;
    mod.installedAt = *at;
    return mod;
}

json WriteEntry(const InstalledMod& mod)
{
    json entry = {{"id", mod.id},
                  {"revision", mod.revision},
                  {"file", mod.fileKey},
                  {"size", mod.size},
                  {"installedAt", mod.installedAt}};
    // Unknown hashes are left out of the file; ReadEntry turns the missing fields back into empty
    // strings.
    if (!mod.recordSha256.empty()) {
        entry["recordSha256"] = mod.recordSha256;
    }
    if (!mod.sha256.empty()) {
        entry["sha256"] = mod.sha256;
    }
    return entry;
}

}  // namespace

InstalledMods::InstalledMods(fs::path file, fs::path saveFolder)
    : _file(std::move(file)), _saveFolder(std::move(saveFolder))
{
    Load();
}

namespace {
std::unique_ptr<InstalledMods>& CurrentInstalledMods()
{
    static std::unique_ptr<InstalledMods> current;
    return current;
}
}  // namespace

void InstalledMods::ForgetCurrent()
{
    CurrentInstalledMods().reset();
}

InstalledMods& InstalledMods::Current()
{
    std::unique_ptr<InstalledMods>& current = CurrentInstalledMods();
    const fs::path folder = engine::Paths::PersistentDataPath();
    const fs::path file = folder.empty() ? fs::path() : folder / kFileName;
    // A changed folder replaces the index, which ends the old one together with references to it
    // and pointers from Find.
    if (current == nullptr || current->File().Path() != file) {
        current = std::make_unique<InstalledMods>(file, folder / kSaveFolderName);
    }
    return *current;
}

void InstalledMods::Load()
{
    const auto document = _file.Read();
    if (!document) {
        return;
    }
    const auto list = document->is_object() ? document->find("installed") : document->end();
    if (list == document->end() || !list->is_array()) {
        _file.RejectContent("expected an object with a list \"installed\" of entries");
        return;
    }
    // Filled aside and moved in at the end, so a bad entry anywhere leaves the index empty rather
    // than partly loaded.
    std::map<std::string, InstalledMod, std::less<>> entries;
    std::vector<std::string> order;
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto entry = ReadEntry((*list)[i]);
        if (!entry) {
            _file.RejectContent(fmt::format(
                "\"installed\"[{}] is not an entry (an object with \"id\", \"revision\", \"file\" and \"size\")", i));
            return;
        }
        // A repeated id keeps its first place but takes the later data: a list of A, B, A loads as
        // A, B with the second A's values.
        if (entries.find(entry->id) == entries.end()) {
            order.push_back(entry->id);
        }
        entries[entry->id] = std::move(*entry);
    }
    _entries = std::move(entries);
    _order = std::move(order);
}

void InstalledMods::Save()
{
    ++_revision;
    json list = json::array();
    // Written in delivery order, so that order survives a restart. The lookup throws if the order
    // list names an id without an entry.
    for (const std::string& id : _order) {
        list.push_back(WriteEntry(_entries.at(id)));
    }
    _file.Write(json{{"installed", std::move(list)}});
}

bool InstalledMods::Record(InstalledMod taken)
{
    std::error_code ec;
    const fs::path stored = _saveFolder / taken.fileKey;
    const bool isKey = IsFileKey(taken.fileKey);
    // The disk is asked only when the key is acceptable; otherwise the size is a placeholder and
    // the check below refuses the record.
    const auto size = isKey ? fs::file_size(stored, ec) : 0;
    if (taken.id.empty() || !isKey || ec || !fs::is_regular_file(stored, ec)) {
        engine::Log::ErrorFormat("Installed mods: cannot record '{}': its file {} is not stored", taken.id,
                                 stored.string());
        return false;
    }
    // The size on disk replaces whatever the caller supplied.
    taken.size = static_cast<std::int64_t>(size);
    if (taken.installedAt.empty()) {
        taken.installedAt = NowUtc();
    }
    // Copied because the entry is moved into the map before the event needs its id. Recording a
    // known id again replaces its data but leaves its place in the order.
    const std::string id = taken.id;
    if (_entries.find(id) == _entries.end()) {
        _order.push_back(id);
    }
    _entries[id] = std::move(taken);
    Save();
    OnChanged.Invoke(id);
    return true;
}

bool InstalledMods::IsStored(const InstalledMod& entry) const
{
    std::error_code ec;
    return fs::is_regular_file(StoredFile(entry), ec);
}

void InstalledMods::Drop(std::string_view id)
{
    const auto found = _entries.find(id);
    if (found == _entries.end()) {
        return;
    }
    // Copied before the erase, because the view may point into the entry being removed and the id
    // is still needed for the order list and the event.
    const std::string key(id);
    _entries.erase(found);
    _order.erase(std::remove(_order.begin(), _order.end(), key), _order.end());
    Save();
    OnChanged.Invoke(key);
}

// The pointer leads into the map, so it stays valid while other entries come and go, but not after
// this one is dropped.
const InstalledMod* InstalledMods::Find(std::string_view id)
{
    const auto found = _entries.find(id);
    if (found == _entries.end()) {
        return nullptr;
    }
    if (!IsStored(found->second)) {
        engine::Log::InfoFormat("Installed mods: the file of '{}' has gone from {}; no longer marked installed",
                                found->second.id, StoredFile(found->second).string());
        Drop(id);
        return nullptr;
    }
    return &found->second;
}

// Any other revision counts, including a lower one: with 5 installed, both 4 and 6 give true. At
// equal revisions the hashes decide, and an unknown hash on either side means no difference.
bool InstalledMods::IsNewer(std::int64_t revision, std::string_view fileSha256, const InstalledMod& installed)
{
    if (revision != installed.revision) {
        return true;
    }
    // The hash computed from the download is preferred; the one the catalogue named at that time
    // serves only when there is none.
    const std::string& had = installed.sha256.empty() ? installed.recordSha256 : installed.sha256;
    return !fileSha256.empty() && !had.empty() && fileSha256 != had;
}

InstallState InstalledMods::StateOf(std::string_view id, std::int64_t revision, std::string_view fileSha256)
{
    const InstalledMod* installed = Find(id);
    if (installed == nullptr) {
        return InstallState::NotInstalled;
    }
    return IsNewer(revision, fileSha256, *installed) ? InstallState::UpdateAvailable : InstallState::Installed;
}

bool InstalledMods::Remove(std::string_view id, std::string& error)
{
    const auto found = _entries.find(id);
    if (found == _entries.end()) {
        error = fmt::format("'{}' is not installed", id.substr(0, 80));
        return false;
    }
    std::error_code ec;
    const fs::path stored = StoredFile(found->second);
    // A file that is already missing sets no error, so its entry can still be removed. Deleting
    // comes before Drop so that a failure leaves the entry in place.
    fs::remove(stored, ec);
    if (ec) {
        error = fmt::format("cannot delete {}: {}", stored.string(), ec.message());
        return false;
    }
    engine::Log::InfoFormat("Installed mods: removed '{}' ({})", found->second.id, stored.string());
    Drop(id);
    return true;
}

std::vector<InstalledMod> InstalledMods::Entries()
{
    // Ids to drop are collected first, because dropping inside the loop would change the order
    // list while it is being walked.
    std::vector<std::string> gone;
    std::vector<InstalledMod> entries;
    entries.reserve(_order.size());
    for (const std::string& id : _order) {
        const InstalledMod& entry = _entries.at(id);
        if (IsStored(entry)) {
            entries.push_back(entry);
        } else {
            gone.push_back(id);
        }
    }
    for (const std::string& id : gone) {
        // Called for its side effect: it finds the file missing, logs that and drops the entry,
        // with one save and one event for each id.
        Find(id);
    }
    return entries;
}

}  // namespace app
