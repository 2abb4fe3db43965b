// What the user has taken: after each successful delivery the record's id,
// its revision and file hash as the catalogue named them then, where the
// file was stored (its key under the save folder), the stored file's size
// and SHA-256 (when the download computed one), and the time. Kept in
// "Installed.json" in the data folder, written whole on every change.
//
// A record is marked installed while its stored file is still there; an
// entry whose file has gone from the disk is dropped when it is next looked
// at. The catalogue's record is newer than what is installed when its
// revision differs, or when both sides know the file's hash and they differ.
//
// Main thread only.
#pragma once

#include "app/library/StateFile.h"
#include "engine/core/Event.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

enum class InstallState {
    NotInstalled,
    Installed,
    UpdateAvailable,
};

constexpr auto EnumEntries(InstallState)
{
    using namespace std::string_view_literals;
    return std::array{
        std::pair{InstallState::NotInstalled, "NotInstalled"sv},
        std::pair{InstallState::Installed, "Installed"sv},
        std::pair{InstallState::UpdateAvailable, "UpdateAvailable"sv},
    };
}

struct InstalledMod {
    std::string id;
    std::int64_t revision = 0;
    // The record's file hash when it was taken; empty when it named none.
    std::string recordSha256;
    // The stored file: its key under the save folder, its size, and its
    // SHA-256 when the download computed one (else empty).
    std::string fileKey;
    std::int64_t size = 0;
    std::string sha256;
    // UTC, ISO 8601 ("2026-12-25T03:50:00Z").
    std::string installedAt;
};

class InstalledMods {
public:
    static constexpr const char* kFileName = "Installed.json";
    // The save folder inside the data folder, where delivery stores the
    // files whose keys the index keeps.
    static constexpr const char* kSaveFolderName = "FillData";

    // `saveFolder` is where the stored files' keys point into.
    InstalledMods(std::filesystem::path file, std::filesystem::path saveFolder);

    // The index of the data folder the app runs with now; opened on first
    // use, and again when the data folder has changed since.
    static InstalledMods& Current();
    // Forgets the store of the running app, so that the next Current()
    // reads the file again, as a new start of the app does.
    static void ForgetCurrent();

    // Records a delivery: the id, the record's revision and file hash, the
    // key, and the download's SHA-256 when it has one, of `taken`; the size
    // is read from the stored file, and an empty time is now. False
    // (logged) when the file is not there.
    bool Record(InstalledMod taken);

    // The entry of a record id whose file is still stored; an entry whose
    // file has gone is dropped here (and the index written).
    const InstalledMod* Find(std::string_view id);
    // The state of the catalogue's record of that id, revision and file hash
    // (empty when it names none).
    InstallState StateOf(std::string_view id, std::int64_t revision, std::string_view fileSha256);
    // Whether a catalogue record of that revision and file hash differs from
    // what was taken.
    static bool IsNewer(std::int64_t revision, std::string_view fileSha256, const InstalledMod& installed);

    // Deletes the stored file and the entry. False with `error` set when the
    // file could not be deleted; the entry then stays.
    bool Remove(std::string_view id, std::string& error);

    // Every entry whose file is still stored, in the order they were first
    // taken (dropping those whose file has gone).
    std::vector<InstalledMod> Entries();
    std::uint64_t Revision() const { return _revision; }
    std::filesystem::path StoredFile(const InstalledMod& entry) const { return _saveFolder / entry.fileKey; }
    const StateFile& File() const { return _file; }

    // Raised after an entry was added, replaced or removed, with its id.
    engine::Event<const std::string&> OnChanged;

private:
    void Load();
    void Save();
    bool IsStored(const InstalledMod& entry) const;
    void Drop(std::string_view id);

    StateFile _file;
    std::filesystem::path _saveFolder;
    // By id; `_order` keeps the order of first delivery.
    std::map<std::string, InstalledMod, std::less<>> _entries;
    std::vector<std::string> _order;
    std::uint64_t _revision = 0;
};

}  // namespace app
