/*
 * Packs mod records into flat columns and checks columns that were filled some other way.
 * Builder::Add splits a record into strings, indices and running ends, using two maps to store
 * repeated texts and versions once. Finish hands the columns over and leaves the builder ready for
 * another catalogue. Variable-length data uses starts arrays with one entry more than there are
 * items, so an item's end is the next one's start. Check verifies those arrays and the indices,
 * because the accessors use them without a range test.
 */
#include "app/catalogue/CatalogueColumns.h"

#include "engine/text/SearchFold.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {
namespace {

// Offsets are stored in 32 bits. Builder::Add keeps blob sizes below this, so the casts to
// uint32_t lose nothing.
constexpr std::size_t kMaxBlob = std::numeric_limits<std::uint32_t>::max();

// Empty when `starts` grows from 0 to `end`, with `count` + 1 entries.
std::string CheckStarts(const std::vector<std::uint32_t>& starts, std::size_t count, std::size_t end)
{
    // Comes first because a right-sized array has at least one element, which front() and back()
    // below need.
    if (starts.size() != count + 1) {
        return fmt::format("{} starts for {} entries", starts.size(), count);
    }
    if (starts.front() != 0 || starts.back() != end) {
        return fmt::format("starts run from {} to {}, not from 0 to {}", starts.front(), starts.back(), end);
    }
    // Equal neighbours pass, since they stand for an empty entry.
    if (!std::is_sorted(starts.begin(), starts.end())) {
        return "starts go back";
    }
    return {};
}

}  // namespace

void StringColumn::Add(std::string_view text)
{
    _blob += text;
    // Adding "ab", "" and "c" gives starts 0, 2, 2, 3, so At(1) is empty and At(2) is "c".
    _starts.push_back(static_cast<std::uint32_t>(_blob.size()));
}

std::string StringColumn::Check() const
{
    // An empty array is caught first, as size() - 1 would wrap round.
    return _starts.empty() ? std::string("no starts") : CheckStarts(_starts, _starts.size() - 1, _blob.size());
}

engine::LocalizedString CatalogueColumns::Reference(std::size_t record, std::size_t at) const
{
    engine::LocalizedString reference;
    // `at` is 0 for the name and 2 for the description: the description of record 3 is read from
    // slots 14 and 15.
    const std::uint32_t table = textRefs[record * 4 + at];
    if (table != kNone) {
        reference.table = texts.At(table);
        reference.entry = texts.At(textRefs[record * 4 + at + 1]);
    }
    return reference;
}

std::string CatalogueColumns::Check() const
{
    const std::size_t count = Count();
    // texts and versionNames are compared with their own size, so for them just the inner
    // consistency counts; ids and updated must match the record count.
    auto checkEach = [&](std::string_view name, const StringColumn& column, std::size_t size) -> std::string {
        std::string error = column.Check();
        if (error.empty() && column.Size() != size) {
            error = fmt::format("{} entries, not {}", column.Size(), size);
        }
        return error.empty() ? error : fmt::format("{}: {}", name, error);
    };
    for (std::string error :
         {checkEach("ids", ids, count), checkEach("texts", texts, texts.Size()),
          checkEach("versions", versionNames, versionNames.Size()), checkEach("updated", updated, count)}) {
        if (!error.empty()) {
            return error;
        }
    }
    if (textRefs.size() != count * 4) {
        return fmt::format("text references: {}, not {}", textRefs.size(), count * 4);
    }
    // Goes pair by pair, table then entry. A pair with kNone in one half alone fails too, because
    // kNone is taken as an index out of range. Slot 14 belongs to record 14 / 4 = 3.
    for (std::size_t i = 0; i < textRefs.size(); i += 2) {
        const bool isNone = textRefs[i] == kNone && textRefs[i + 1] == kNone;
        if (!isNone && (textRefs[i] >= texts.Size() || textRefs[i + 1] >= texts.Size())) {
            return fmt::format("text references: record {} names text {} of {}", i / 4,
                               std::max(textRefs[i], textRefs[i + 1]), texts.Size());
        }
    }
    if (std::string error = CheckStarts(tagStarts, count, tags.size()); !error.empty()) {
        return "tags: " + error;
    }
    if (std::string error = CheckStarts(versionStarts, count, versionIds.size()); !error.empty()) {
        return "version lists: " + error;
    }
    // With at most 65535 versions the highest id is 65534, which fits the 16-bit ids.
    if (versionNames.Size() > kMaxVersions) {
        return fmt::format("versions: more than {}", kMaxVersions);
    }
    for (const std::uint16_t id : versionIds) {
        if (id >= versionNames.Size()) {
            return fmt::format("version lists: version {} of {}", id, versionNames.Size());
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (kinds[i] > static_cast<std::uint8_t>(ManualType::Skins)) {
            return fmt::format("kinds: record {} has kind {}", i, kinds[i]);
        }
    }
    return {};
}

CatalogueColumns::Builder::Builder() : _columns(std::make_unique<CatalogueColumns>()) {}

CatalogueColumns::Builder::~Builder() = default;

// The new id is the size of texts before the insertion, which is the index that Add then fills.
// The map and the column must therefore grow together.
std::uint32_t CatalogueColumns::Builder::TextId(const std::string& text)
{
    auto [it, isNew] = _textIds.try_emplace(text, static_cast<std::uint32_t>(_columns->texts.Size()));
    if (isNew) {
        _columns->texts.Add(text);
    }
    return it->second;
}

bool CatalogueColumns::Builder::Add(const ModData& record)
{
    CatalogueColumns& columns = *_columns;
    const std::string id = record.Id();
    std::string folded;
    for (const std::string& tag : record.Tags) {
        engine::text::AppendFolded(tag, folded);
        folded += kTagEnd;
    }
    std::vector<std::string> versions;
    std::string compact = record.Version;
    // Spaces go first, then the commas split: "1.0, 1.1,,1.1" gives "1.0", "1.1" and "1.1". Empty
    // parts are dropped, repeats are kept.
    compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
    for (std::size_t start = 0; start < compact.size();) {
        // After the last part find returns npos, which min turns into the size; start then passes
        // the end and the loop stops.
        const std::size_t comma = std::min(compact.find(',', start), compact.size());
        if (comma > start) {
            versions.push_back(compact.substr(start, comma - start));
        }
        start = comma + 1;
    }
    // An upper bound: a new version that the record names twice is counted twice.
    std::size_t newVersions = 0;
    for (const std::string& version : versions) {
        newVersions += _versionIds.contains(version) ? 0 : 1;
    }
    // Also an upper bound, since texts already stored are counted although TextId will not add
    // them again.
    const std::size_t textBytes = record.ModName().table.size() + record.ModName().entry.size() +
                                  record.Description().table.size() + record.Description().entry.size();
    // Every limit is tested before the first column is touched, so a refused record leaves no
    // column longer than the others.
    const bool fits = columns.ids.Blob().size() + id.size() < kMaxBlob &&
                      columns.tags.size() + folded.size() < kMaxBlob &&
                      columns.texts.Blob().size() + textBytes < kMaxBlob &&
                      columns.updated.Blob().size() + record.Updated.size() < kMaxBlob &&
                      columns.versionNames.Size() + newVersions <= kMaxVersions &&
                      columns.versionIds.size() + versions.size() < kMaxBlob && columns.Count() < kMaxBlob;
    if (!fits) {
        return false;
    }
    columns.ids.Add(id);
    for (const engine::LocalizedString* reference : {&record.ModName(), &record.Description()}) {
        const bool isEmpty = reference->IsEmpty();
        columns.textRefs.push_back(isEmpty ? kNone : TextId(reference->table));
        columns.textRefs.push_back(isEmpty ? kNone : TextId(reference->entry));
    }
    columns.tags += folded;
    columns.tagStarts.push_back(static_cast<std::uint32_t>(columns.tags.size()));
    // Clamped before narrowing, so 300 is stored as 255 and does not wrap to 44.
    columns.kinds.push_back(static_cast<std::uint8_t>(std::clamp(static_cast<int>(record.Kind), 0, 255)));
    for (const std::string& version : versions) {
        auto [it, isNew] = _versionIds.try_emplace(version, static_cast<std::uint16_t>(columns.versionNames.Size()));
        if (isNew) {
            columns.versionNames.Add(version);
        }
        columns.versionIds.push_back(it->second);
    }
    columns.versionStarts.push_back(static_cast<std::uint32_t>(columns.versionIds.size()));
    columns.updated.Add(record.Updated);
    return true;
}

CatalogueColumns CatalogueColumns::Builder::Finish()
{
    // The moved-from columns are replaced by fresh ones, because each starts array needs its
    // leading 0 again.
    CatalogueColumns done = std::move(*_columns);
    *_columns = CatalogueColumns{};
    // The ids in both maps index the columns just handed over; kept, they would point into the
    // new, empty ones.
    _textIds.clear();
    _versionIds.clear();
    return done;
}

}  // namespace app
