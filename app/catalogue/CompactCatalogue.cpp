/*
 * Writes catalogue files, opens them, and hands out record objects read from them or kept in
 * memory. Writer gathers each record's columns, JSON text and end offset, and writes them as
 * header, columns and records. Open reads back and checks the header and columns; Record later
 * reads single records through ReadRecord and remembers what it got. The arrays carry no names in
 * the file, so Write and ReadColumns must agree on their order.
 */
#include "app/catalogue/CompactCatalogue.h"

#include "engine/core/Log.h"
#include "engine/data/JsonFieldReader.h"
#include "engine/data/JsonFieldWriter.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/JsonFile.h"
#include "engine/platform/Sha256.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <system_error>
#include <type_traits>

namespace app {
namespace {

constexpr std::string_view kMagic = "SHELFCAT";
constexpr std::uint32_t kFormat = 1;
// Magic, format, record count and column size: 8 + 4 + 4 + 8 = 24. The columns start at this
// offset, so it must change with the header's fields.
constexpr std::size_t kHeaderBytes = 24;
// Records made from the file and held though no row holds them.
constexpr std::size_t kRecentRecords = 64;
constexpr std::uint64_t kMaxColumnBytes = 512ull * 1024 * 1024;

// SwapToLittle knows two cases, bytes as they are or fully reversed, so a mixed byte order must
// not compile.
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

template <class T>
T SwapToLittle(T value)
{
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
        auto bytes = std::bit_cast<std::array<unsigned char, sizeof(T)>>(value);
        std::reverse(bytes.begin(), bytes.end());
        return std::bit_cast<T>(bytes);
    } else {
        return value;
    }
}

template <class T>
void Put(std::string& out, T value)
{
    value = SwapToLittle(value);
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

template <class Container>
void PutArray(std::string& out, const Container& values)
{
    Put<std::uint64_t>(out, values.size());
    if constexpr (std::is_same_v<Container, std::string>) {
        out += values;
    } else {
        for (const auto value : values) {
            Put(out, value);
        }
    }
}

// Reads the columns part, element by element, each count checked against
// what is left.
class ColumnReader {
public:
    explicit ColumnReader(std::string_view bytes) : _bytes(bytes) {}

    // _at never passes the end, so the subtraction cannot wrap. On false neither the value nor the
    // position has changed.
    template <class T>
    bool Get(T& value)
    {
        if (_bytes.size() - _at < sizeof(T)) {
            return false;
        }
        std::memcpy(&value, _bytes.data() + _at, sizeof(T));
        value = SwapToLittle(value);
        _at += sizeof(T);
        return true;
    }

    template <class Container>
    bool GetArray(Container& values, std::string_view name)
    {
        using T = typename Container::value_type;
        std::uint64_t count = 0;
        // Dividing what is left avoids the overflow count * sizeof(T) could have. With 20 bytes
        // left and 8-byte elements, 20 / 8 = 2, so a count of 3 is refused before resize allocates
        // anything.
        if (!Get(count) || count > (_bytes.size() - _at) / sizeof(T)) {
            _error = fmt::format("{}: runs past the end of the columns", name);
            return false;
        }
        values.resize(static_cast<std::size_t>(count));
        // An empty vector's data() may be null, which memcpy does not take.
        if (count == 0) {
            return true;
        }
        if constexpr (sizeof(T) == 1 || std::endian::native == std::endian::little) {
            std::memcpy(values.data(), _bytes.data() + _at, count * sizeof(T));
            _at += count * sizeof(T);
        } else {
            for (auto& value : values) {
                Get(value);
            }
        }
        return true;
    }

    bool IsAtEnd() const { return _at == _bytes.size(); }
    const std::string& Error() const { return _error; }

private:
    std::string_view _bytes;
    std::size_t _at = 0;
    std::string _error;
};

// The order must match the PutArray calls in Writer::Write. The chain stops at the first array
// that fails, so the reader's error names that one.
bool ReadColumns(ColumnReader& reader, CatalogueColumns& columns, std::vector<std::uint64_t>& recordStarts)
{
    return reader.GetArray(columns.ids.Blob(), "ids") && reader.GetArray(columns.ids.Starts(), "ids") &&
           reader.GetArray(columns.texts.Blob(), "texts") && reader.GetArray(columns.texts.Starts(), "texts") &&
           reader.GetArray(columns.textRefs, "text references") && reader.GetArray(columns.tags, "tags") &&
           reader.GetArray(columns.tagStarts, "tags") && reader.GetArray(columns.kinds, "kinds") &&
           reader.GetArray(columns.versionNames.Blob(), "versions") &&
           reader.GetArray(columns.versionNames.Starts(), "versions") &&
           reader.GetArray(columns.versionIds, "version lists") &&
           reader.GetArray(columns.versionStarts, "version lists") &&
           reader.GetArray(columns.updated.Blob(), "updated") && reader.GetArray(columns.updated.Starts(), "updated") &&
           reader.GetArray(recordStarts, "records");
}

}  // namespace

// Row i of the columns and _kept[i] are the same record: a null is skipped in both, and a record
// moves into _kept only once the builder has taken it. The first one refused ends the loop,
// leaving a shorter catalogue.
std::shared_ptr<const CompactCatalogue> CompactCatalogue::FromRecords(std::vector<std::shared_ptr<ModData>> records)
{
    auto catalogue = std::make_shared<CompactCatalogue>();
    CatalogueColumns::Builder builder;
    catalogue->_kept.reserve(records.size());
    for (auto& record : records) {
        if (record == nullptr) {
            continue;
        }
        if (!builder.Add(*record)) {
            engine::Log::ErrorFormat("catalogue: record \"{}\" and those after it do not fit and are left out",
                                     record->Id());
            break;
        }
        catalogue->_kept.push_back(std::move(record));
    }
    catalogue->_columns = builder.Finish();
    return catalogue;
}

// The catalogue is returned only after the checks have passed, so ReadRecord can subtract its
// starts without testing them. The records' JSON is not read here; just its total size is compared
// with the file's.
std::shared_ptr<const CompactCatalogue> CompactCatalogue::Open(const std::filesystem::path& file, std::string label,
                                                               std::string& error, RecordExtras extras)
{
    const auto header = engine::FileSystem::ReadRegularFilePart(file, 0, kHeaderBytes, error);
    if (!header) {
        error = "the header: " + error;
        return nullptr;
    }
    ColumnReader headerReader(std::string_view(*header).substr(kMagic.size()));
    std::uint32_t format = 0;
    std::uint32_t count = 0;
    std::uint64_t columnBytes = 0;
    if (std::string_view(*header).substr(0, kMagic.size()) != kMagic || !headerReader.Get(format) ||
        !headerReader.Get(count) || !headerReader.Get(columnBytes)) {
        error = "not a catalogue file (it does not start with \"SHELFCAT\")";
        return nullptr;
    }
    if (format != kFormat) {
        error = fmt::format("catalogue format {}; this version of the app reads format {}", format, kFormat);
        return nullptr;
    }
    if (count > kMaxRecords) {
        error = fmt::format("{} records; at most {} are read", count, kMaxRecords);
        return nullptr;
    }
    if (columnBytes > kMaxColumnBytes) {
        error = fmt::format("columns of {}; at most {} are read", engine::FileSystem::SizeText(columnBytes),
                            engine::FileSystem::SizeText(kMaxColumnBytes));
        return nullptr;
    }
    const auto bytes =
        engine::FileSystem::ReadRegularFilePart(file, kHeaderBytes, static_cast<std::size_t>(columnBytes), error);
    if (!bytes) {
        error = "the columns: " + error;
        return nullptr;
    }
    auto catalogue = std::make_shared<CompactCatalogue>();
    ColumnReader reader(*bytes);
    if (!ReadColumns(reader, catalogue->_columns, catalogue->_recordStarts)) {
        error = reader.Error();
        return nullptr;
    }
    if (!reader.IsAtEnd()) {
        error = "the columns are longer than their counts say";
        return nullptr;
    }
    const CatalogueColumns& columns = catalogue->_columns;
    if (columns.Count() != count) {
        error = fmt::format("kinds: {} records, but the header says {}", columns.Count(), count);
        return nullptr;
    }
    if (error = columns.Check(); !error.empty()) {
        return nullptr;
    }
    const auto& starts = catalogue->_recordStarts;
    // Two records of 10 and 15 bytes have the starts 0, 10, 25, the last being the end. The size
    // test comes first so that front() has an element, and the sorted order keeps lengths from
    // wrapping below zero.
    if (starts.size() != count + std::size_t{1} || starts.front() != 0 ||
        !std::is_sorted(starts.begin(), starts.end())) {
        error = "records: the starts do not grow from 0, one for each record";
        return nullptr;
    }
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    catalogue->_recordsAt = kHeaderBytes + columnBytes;
    // The size is compared with _recordsAt before the subtraction, which could wrap otherwise.
    // With 1000 column bytes and records ending at 25, the file must have exactly 24 + 1000 + 25 =
    // 1049 bytes.
    if (sizeError || size < catalogue->_recordsAt || size - catalogue->_recordsAt != starts.back()) {
        error = fmt::format("records: {} bytes of records expected after the columns", starts.back());
        return nullptr;
    }
    catalogue->_file = file;
    catalogue->_label = std::move(label);
    catalogue->_extras = std::move(extras);
    return catalogue;
}

bool CompactCatalogue::Writer::Add(const ModData& record, const nlohmann::json* extras)
{
    nlohmann::json json = engine::JsonFieldWriter().Write(const_cast<ModData&>(record));
    json["type"] = "ModData";
    json["Id"] = record.Id();
    if (extras != nullptr && extras->is_object()) {
        // update replaces members of the same name, so a key in extras wins over a field, "type"
        // or "Id" set above.
        json.update(*extras);
    }
    const std::string text = json.dump();
    // _columns.Add comes last because it changes the builder: a record refused for its size or the
    // count never reaches it. Text and start are appended only after it succeeds, so the three
    // stay in step.
    if (text.size() > kMaxRecordBytes || Count() >= kMaxRecords || !_columns.Add(record)) {
        return false;
    }
    _records += text;
    _starts.push_back(_records.size());
    return true;
}

// The body is built before the header, which carries its size. Afterwards _records and _starts are
// emptied whether or not the file could be written, so another attempt needs the records added
// again.
bool CompactCatalogue::Writer::Write(const std::filesystem::path& file, std::string& error, std::string* sha256)
{
    const CatalogueColumns columns = _columns.Finish();
    std::string body;
    PutArray(body, columns.ids.Blob());
    PutArray(body, columns.ids.Starts());
    PutArray(body, columns.texts.Blob());
    PutArray(body, columns.texts.Starts());
    PutArray(body, columns.textRefs);
    PutArray(body, columns.tags);
    PutArray(body, columns.tagStarts);
    PutArray(body, columns.kinds);
    PutArray(body, columns.versionNames.Blob());
    PutArray(body, columns.versionNames.Starts());
    PutArray(body, columns.versionIds);
    PutArray(body, columns.versionStarts);
    PutArray(body, columns.updated.Blob());
    PutArray(body, columns.updated.Starts());
    PutArray(body, _starts);
    std::string header(kMagic);
    Put<std::uint32_t>(header, kFormat);
    Put<std::uint32_t>(header, static_cast<std::uint32_t>(columns.Count()));
    Put<std::uint64_t>(header, body.size());
    const std::string_view parts[] = {header, body, _records};
    if (sha256 != nullptr) {
        engine::Sha256 hash;
        // Hashing the parts in the order they are written gives the digest of the whole file
        // without joining them in memory.
        for (const std::string_view part : parts) {
            hash.Update(part);
        }
        *sha256 = hash.FinishHex();
    }
    const bool isWritten = engine::WriteFileAtomically(file, parts, error);
    _records = {};
    _starts = {0};
    return isWritten;
}

// Tries the cheapest source first: kept objects, then objects still alive from an earlier read,
// then the set of known failures, and only then the file.
std::shared_ptr<ModData> CompactCatalogue::Record(std::size_t index) const
{
    if (index >= Count()) {
        return nullptr;
    }
    // Only FromRecords fills _kept, so this tells the two kinds of catalogue apart. If it had no
    // records to keep, Count() is 0 and the test above has returned.
    if (!_kept.empty()) {
        return _kept[index];
    }
    if (auto found = _made.find(index); found != _made.end()) {
        if (auto record = found->second.lock()) {
            return record;
        }
    }
    if (_broken.contains(index)) {
        return nullptr;
    }
    auto record = ReadRecord(index);
    if (record == nullptr) {
        _broken.insert(index);
        return nullptr;
    }
    // From 4 * 64 = 256 entries on, expired ones are erased before an insert. Live ones stay, so
    // the map can grow past that while callers hold many records.
    if (_made.size() >= 4 * kRecentRecords) {
        std::erase_if(_made, [](const auto& entry) { return entry.second.expired(); });
    }
    _made[index] = record;
    _recent.push_back(record);
    // The order is that of reading, not of last use: the 65th read drops the first, whose object
    // then lives on only if someone else holds it.
    if (_recent.size() > kRecentRecords) {
        _recent.pop_front();
    }
    return record;
}

// Makes a new object on each success and leaves the caches to Record. The index must be below
// Count(), as the start at index + 1 is looked up too.
std::shared_ptr<ModData> CompactCatalogue::ReadRecord(std::size_t index) const
{
    const std::string label = fmt::format("{}: record {}", _label, index);
    const std::uint64_t start = _recordStarts[index];
    const std::uint64_t length = _recordStarts[index + 1] - start;
    std::string error;
    std::optional<std::string> bytes;
    // Open checks the order of the starts but not each length, so the limit is enforced here
    // before the read.
    if (length > kMaxRecordBytes) {
        error = fmt::format("larger than {}", engine::FileSystem::SizeText(kMaxRecordBytes));
    } else {
        bytes =
            engine::FileSystem::ReadRegularFilePart(_file, _recordsAt + start, static_cast<std::size_t>(length), error);
    }
    if (!bytes) {
        engine::Log::ErrorFormat("{}: {}", label, error);
        return nullptr;
    }
    const engine::JsonFileResult parsed = engine::ParseJsonText(*bytes, label);
    if (!parsed.value || !parsed.value->is_object()) {
        engine::Log::ErrorFormat("{}", parsed.value ? label + ": expected an object" : parsed.error);
        return nullptr;
    }
    auto record = std::make_shared<ModData>();
    // Writer::Add puts "type" beside the fields, so it is ignored here, along with the keys that
    // belong to the binding.
    engine::JsonReadOptions options{nullptr, nullptr, nullptr, {"type"}};
    options.ignoredKeys.insert(options.ignoredKeys.end(), _extras.keys.begin(), _extras.keys.end());
    engine::JsonFieldReader reader(*parsed.value, options);
    reader.Read(*record);
    if (reader.HasErrors()) {
        engine::Log::ErrorFormat("{}: {}", label, reader.Errors().front());
        return nullptr;
    }
    // The columns hold the id the record was written with.
    record->SetId(std::string(_columns.ids.At(index)));
    // Runs last, so the binding finds the fields and the id in place.
    if (_extras.bind) {
        _extras.bind(*record, *parsed.value);
    }
    return record;
}

// A linear search of the id column that reads no record. If an id occurs twice, the lower index is
// returned.
std::optional<std::size_t> CompactCatalogue::Find(std::string_view id) const
{
    for (std::size_t i = 0; i < Count(); ++i) {
        if (_columns.ids.At(i) == id) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace app
