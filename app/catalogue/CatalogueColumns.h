// What the mods list searches, filters and orders by, for every record of
// a catalogue, in flat arrays: ids, references to the names and
// descriptions, folded tags, kinds, versions and updated dates. About 70
// bytes a record, against a few kilobytes for a record object with its
// strings, so that a catalogue of 100,000 records costs a few megabytes and
// a pass over it touches a few arrays. Made once from the records (Add), or
// read whole from a catalogue file; never changed afterwards, so one made
// on a worker can be handed to the main thread as it is.
#pragma once

#include "app/catalogue/ManualType.h"
#include "app/catalogue/ModData.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app {

// Strings one after the other in one blob.
class StringColumn {
public:
    std::size_t Size() const { return _starts.size() - 1; }
    std::string_view At(std::size_t index) const
    {
        return std::string_view(_blob).substr(_starts[index], _starts[index + 1] - _starts[index]);
    }
    void Add(std::string_view text);
    // Empty when the parts are consistent (starts grow from 0 and end at
    // the blob's size); otherwise what is wrong.
    std::string Check() const;

    std::string& Blob() { return _blob; }
    std::vector<std::uint32_t>& Starts() { return _starts; }
    const std::string& Blob() const { return _blob; }
    const std::vector<std::uint32_t>& Starts() const { return _starts; }

private:
    std::string _blob;
    std::vector<std::uint32_t> _starts{0};
};

struct CatalogueColumns {
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    // Ends every folded tag, so that no match runs from one into the next
    // (folded queries hold no control characters).
    static constexpr char kTagEnd = '\x1F';
    // Versions a catalogue may name, over all its records.
    static constexpr std::size_t kMaxVersions = std::numeric_limits<std::uint16_t>::max();

    // The record's id (ModData::Id()).
    StringColumn ids;
    // Distinct table and entry names; per record four indices into them:
    // its name's table and entry, its description's table and entry
    // (kNone twice for an empty reference).
    StringColumn texts;
    std::vector<std::uint32_t> textRefs;
    // Per record its folded tags, each ended by kTagEnd, from
    // tagStarts[record] to tagStarts[record + 1].
    std::string tags;
    std::vector<std::uint32_t> tagStarts{0};
    // Per record ModData::Kind, as its number.
    std::vector<std::uint8_t> kinds;
    // Distinct versions; per record the ids of those it names, from
    // versionStarts[record] to versionStarts[record + 1].
    StringColumn versionNames;
    std::vector<std::uint16_t> versionIds;
    std::vector<std::uint32_t> versionStarts{0};
    // Per record ModData::Updated.
    StringColumn updated;

    std::size_t Count() const { return kinds.size(); }
    ManualType Kind(std::size_t record) const { return static_cast<ManualType>(kinds[record]); }
    // Empty when every column has Count() entries and every index is in
    // range; otherwise the column and what is wrong.
    std::string Check() const;

    // The name or the description of a record, as its record names it.
    engine::LocalizedString Name(std::size_t record) const { return Reference(record, 0); }
    engine::LocalizedString Description(std::size_t record) const { return Reference(record, 2); }
    // The same for records that name the same table entry; kNoKey for an
    // empty reference.
    static constexpr std::uint64_t kNoKey = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t NameKey(std::size_t record) const { return Key(record, 0); }
    std::uint64_t DescriptionKey(std::size_t record) const { return Key(record, 2); }

    // Makes the columns from records added one by one.
    class Builder {
    public:
        Builder();
        ~Builder();
        // Appends a record; false (and nothing added) when a column would
        // outgrow its indices.
        bool Add(const ModData& record);
        CatalogueColumns Finish();

    private:
        std::uint32_t TextId(const std::string& text);
        std::unique_ptr<CatalogueColumns> _columns;
        std::unordered_map<std::string, std::uint32_t> _textIds;
        std::unordered_map<std::string, std::uint16_t> _versionIds;
    };

private:
    engine::LocalizedString Reference(std::size_t record, std::size_t at) const;
    std::uint64_t Key(std::size_t record, std::size_t at) const
    {
        const std::uint32_t table = textRefs[record * 4 + at];
        return table == kNone ? kNoKey : (std::uint64_t{table} << 32) | textRefs[record * 4 + at + 1];
    }
};

}  // namespace app
