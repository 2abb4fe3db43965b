// The records the user starred, kept by record id in "Favourites.json" in
// the data folder. Every change is written at once (whole, atomically), so a
// star survives a crash as well as a restart. Ids are kept whatever the
// catalogue holds: a record that a catalogue update drops keeps its star and
// shows it again should it come back; the lists simply never meet its id.
//
// Main thread only.
#pragma once

#include "app/library/StateFile.h"
#include "engine/core/Event.h"

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace app {

class Favourites {
public:
    static constexpr const char* kFileName = "Favourites.json";
    // Longer ids are neither stored nor read.
    static constexpr std::size_t kMaxIdBytes = 256;

    // Reads the file; a missing one is an empty store, a broken one is
    // logged, kept aside, and the store starts empty.
    explicit Favourites(std::filesystem::path file);

    // The store of the data folder the app runs with now; opened on first
    // use, and again when the data folder has changed since.
    static Favourites& Current();
    // Forgets the store of the running app, so that the next Current()
    // reads the file again, as a new start of the app does.
    static void ForgetCurrent();

    bool Contains(std::string_view id) const;
    // Stars or unstars a record; writes the file when that changed anything.
    // An empty or overlong id is refused (false).
    bool Set(std::string_view id, bool isFavourite);
    bool Toggle(std::string_view id) { return Set(id, !Contains(id)); }

    const std::set<std::string, std::less<>>& Ids() const { return _ids; }
    std::size_t Count() const { return _ids.size(); }
    // Grows with every change, so that a filtered list can tell whether it
    // must filter again.
    std::uint64_t Revision() const { return _revision; }
    const StateFile& File() const { return _file; }

    // Raised after a record's star changed, with its id.
    engine::Event<const std::string&> OnChanged;

private:
    void Load();

    StateFile _file;
    std::set<std::string, std::less<>> _ids;
    std::uint64_t _revision = 0;
};

}  // namespace app
