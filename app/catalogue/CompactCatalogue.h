// The catalogue as the app holds it: the columns every record has (what
// the list searches, filters and orders by) and record objects made only
// when something asks for one - the rows in view, the mod page, a script.
//
// Records come either from objects kept as they are (a catalogue of record
// files, as the package ships, or a published one), or from a catalogue
// file: one file with the columns and each record's JSON, as a record file
// holds it ({"type": "ModData", ...}); a record asked for is read from the
// file and through the record reader then. A catalogue file is
//     "SHELFCAT", format (u32), records (u32), column bytes (u64),
//     the columns, each a count (u64) and its elements,
//     the records' JSON texts one after the other,
// little-endian, and read with every count, start and index checked.
//
// A record's JSON in a file may hold more than the record's own fields
// (a published catalogue names its pictures by address): the file is then
// opened with RecordExtras, whose keys the record reader leaves alone and
// whose binding completes each record as it is made, so that only the
// records something shows get what the extras name.
//
// A catalogue is made whole (on any thread) and not changed afterwards;
// Record keeps the records it made while they are in use, so that the same
// record gives the same object, and is for the main thread only.
#pragma once

#include "app/catalogue/CatalogueColumns.h"
#include "app/catalogue/ModData.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace app {

// Keys of a record's JSON beyond its fields, and what completes a record
// from them; the binding runs where the record is made (the main thread).
struct RecordExtras {
    std::vector<std::string> keys;
    std::function<void(ModData& record, const nlohmann::json& json)> bind;
};

class CompactCatalogue {
public:
    static constexpr const char* kFileExtension = "shelfcat";
    // Records in one catalogue file, and bytes of one record's JSON.
    static constexpr std::size_t kMaxRecords = 1'000'000;
    static constexpr std::size_t kMaxRecordBytes = 1024 * 1024;

    // The records in this order; null ones are left out.
    static std::shared_ptr<const CompactCatalogue> FromRecords(std::vector<std::shared_ptr<ModData>> records);
    // A catalogue file's columns; `label` names it in messages. Null, with
    // `error` naming the part and what is wrong, for a file that is not one.
    static std::shared_ptr<const CompactCatalogue> Open(const std::filesystem::path& file, std::string label,
                                                        std::string& error, RecordExtras extras = {});

    // Writes a catalogue file of records added one by one.
    class Writer {
    public:
        // False (nothing added) for a record the file cannot hold. The
        // members of `extras` (an object, or null) go into the record's
        // JSON beside its fields.
        bool Add(const ModData& record, const nlohmann::json* extras = nullptr);
        std::size_t Count() const { return _starts.size() - 1; }
        // Writes the file whole (see WriteFileAtomically); false with
        // `error` set when it could not. `sha256`, when given, gets the
        // SHA-256 of the bytes written.
        bool Write(const std::filesystem::path& file, std::string& error, std::string* sha256 = nullptr);

    private:
        CatalogueColumns::Builder _columns;
        std::string _records;
        std::vector<std::uint64_t> _starts{0};
    };

    std::size_t Count() const { return _columns.Count(); }
    const CatalogueColumns& Columns() const { return _columns; }
    // The record at `index` (< Count()); null when its JSON in the file is
    // broken (logged once, naming the file and the record).
    std::shared_ptr<ModData> Record(std::size_t index) const;
    // The index of the record with this id.
    std::optional<std::size_t> Find(std::string_view id) const;

private:
    std::shared_ptr<ModData> ReadRecord(std::size_t index) const;

    CatalogueColumns _columns;
    // Kept records, one per index; or where each record's JSON starts in
    // the file, relative to _recordsAt, and one more for the end.
    std::vector<std::shared_ptr<ModData>> _kept;
    std::filesystem::path _file;
    std::string _label;
    RecordExtras _extras;
    std::uint64_t _recordsAt = 0;
    std::vector<std::uint64_t> _recordStarts;
    // Records read from the file: by index while anyone holds them, and the
    // last few held here, so that rows scrolled back do not read again.
    mutable std::unordered_map<std::size_t, std::weak_ptr<ModData>> _made;
    mutable std::deque<std::shared_ptr<ModData>> _recent;
    // Records whose JSON is broken, logged once.
    mutable std::unordered_set<std::size_t> _broken;
};

}  // namespace app
