/*
 * Turns the catalogue's JSON texts into checked structures, and entry files and picture names back
 * into JSON. Text goes through ParseBoundedJson first, then through checks that stop at the first
 * fault and report it as a message. The entry file comes first in use: its shard list gives the
 * size, hash and locale that go with the shard texts read later. ReadRecordsShard and
 * ReadStringsShard add to one CatalogueContent passed from call to call, so the bound on records
 * holds over the shards together. The small checks on paths, hashes and times are shared by these
 * readers.
 */
#include "app/webcatalogue/CatalogueFormat.h"

#include "engine/data/JsonFieldReader.h"
#include "engine/platform/JsonFile.h"
#include "engine/platform/Settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <ctime>

namespace app::webcatalogue {
namespace {

// Nesting allowed in catalogue JSON, counted for a whole document; a deeper one is refused by the
// reader as a whole.
constexpr int kMaxDepth = 16;

// Asks for the setting in the range 1 to max and keeps the fallback when no value comes back. The
// range starts at 1, so the cast to unsigned loses nothing.
std::uint64_t Bound(std::string_view key, std::uint64_t fallback, std::int64_t max)
{
    const auto value = engine::Settings::Integer(key, 1, max);
    return value ? static_cast<std::uint64_t>(*value) : fallback;
}

// Checks length and characters only, not whether the language exists: "pt-BR" passes, "pt_BR"
// fails on the underscore.
bool IsLocaleCode(std::string_view code)
{
    if (code.empty() || code.size() > 35) {
        return false;
    }
    for (const char c : code) {
        // The cast matters: isalnum is undefined for a negative char, which a UTF-8 byte is where
        // char is signed.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') {
            return false;
        }
    }
    return true;
}

// Reads one shard reference; empty on success.
std::string ReadShard(const nlohmann::json& item, std::size_t index, const CatalogueLimits& limits, ShardRef& shard)
{
    const std::string where = fmt::format("shards/{}", index);
    if (!item.is_object()) {
        return where + ": expected an object";
    }
    const auto kind = item.find("kind");
    if (kind == item.end() || !kind->is_string() ||
        (kind->get<std::string>() != "records" && kind->get<std::string>() != "strings")) {
        return where + ": \"kind\" must be \"records\" or \"strings\"";
    }
    shard.kind = kind->get<std::string>() == "records" ? ShardKind::Records : ShardKind::Strings;
    // A locale on a records shard is not looked at, and shard.locale stays empty.
    if (shard.kind == ShardKind::Strings) {
        const auto locale = item.find("locale");
        if (locale == item.end() || !locale->is_string() || !IsLocaleCode(locale->get<std::string>())) {
            return where + ": a strings shard needs a \"locale\" language tag";
        }
        shard.locale = locale->get<std::string>();
    }
    const auto path = item.find("path");
    if (path == item.end() || !path->is_string() || !IsSafeRelativePath(path->get<std::string>())) {
        return where + ": \"path\" must be a relative address inside the catalogue" +
               (path != item.end() && path->is_string() ? " (got \"" + Cut(path->get<std::string>()) + "\")" : "");
    }
    shard.path = path->get<std::string>();
    const auto size = item.find("size");
    // The JSON parser stores a whole number without a minus sign as unsigned, so -1, 1.0 and "12"
    // all fail here. A size of 0 passes.
    if (size == item.end() || !size->is_number_unsigned()) {
        return where + ": \"size\" must be a whole number of bytes";
    }
    shard.size = size->get<std::uint64_t>();
    if (shard.size > limits.shardBytes) {
        return fmt::format("{}: size {} is over the bound of {} bytes for a shard", where, shard.size,
                           limits.shardBytes);
    }
    const auto sha = item.find("sha256");
    // The cache uses this text as a file name under "shards/", so the check also keeps it to one
    // plain path component.
    if (sha == item.end() || !sha->is_string() || !IsSha256Hex(sha->get<std::string>())) {
        return where + ": \"sha256\" must be 64 lowercase hex digits";
    }
    shard.sha256 = sha->get<std::string>();
    return {};
}

// Gives nothing for a value that is no text, no safe path or not named by a hash; the callers turn
// that into a message naming the key.
std::optional<PictureRef> ReadPicture(const nlohmann::json& value)
{
    if (!value.is_string()) {
        return std::nullopt;
    }
    const std::string path = value.get<std::string>();
    if (!IsSafeRelativePath(path)) {
        return std::nullopt;
    }
    // Pictures are named by their SHA-256: "pictures/<sha256>.png".
    const auto slash = path.find_last_of('/');
    // For "pictures/<sha256>.png" the slash is at 8, so the name starts at 9 and the hash ends at
    // the first dot. Without a slash the whole path is the name. The folder and the ending are not
    // compared with anything.
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string sha = name.substr(0, name.find('.'));
    if (!IsSha256Hex(sha)) {
        return std::nullopt;
    }
    return PictureRef{path, sha};
}

}  // namespace

// The member defaults serve as fallbacks, so a setting that gives no value leaves its bound as
// declared in the struct.
CatalogueLimits CatalogueLimits::FromSettings()
{
    CatalogueLimits limits;
    // A 64-bit constant, so that 4 * kGiB below is also computed in 64 bits; it would overflow a
    // 32-bit int.
    constexpr std::int64_t kGiB = 1024ll * 1024 * 1024;
    limits.entryBytes = Bound("catalogueMaxEntryBytes", limits.entryBytes, kGiB);
    limits.shardBytes = Bound("catalogueMaxShardBytes", limits.shardBytes, 4 * kGiB);
    limits.pictureBytes = Bound("catalogueMaxPictureBytes", limits.pictureBytes, kGiB);
    limits.records = Bound("catalogueMaxRecords", limits.records, 100000000);
    return limits;
}

// Works on bytes, not letters, and replaces unprintable ones by '?', so a line break in outside
// data cannot split a message. A text of 40 bytes is shown in full; one of 41 gets its first 40
// and "...".
std::string Cut(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    std::string shown;
    for (const char c : text.substr(0, kShown)) {
        shown.push_back(std::isprint(static_cast<unsigned char>(c)) ? c : '?');
    }
    return text.size() > kShown ? shown + "..." : shown;
}

bool IsSafeRelativePath(std::string_view path)
{
    if (path.empty() || path.size() > 512 || path.front() == '/' || path.back() == '/') {
        return false;
    }
    // The short list of characters also shuts out backslash, colon, percent sign and question
    // mark, so a path cannot carry a drive, a scheme, an escaped character or a query.
    for (const char c : path) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_' && c != '/') {
            return false;
        }
    }
    std::size_t start = 0;
    // Walks the parts between slashes. For "a/b" they start at 0 and 2; the last one ends at the
    // path's size, 3, which moves start to 4 and ends the loop. "a//b" fails on its empty part and
    // "a/../b" on its second.
    while (start <= path.size()) {
        // The last part has no slash after it: find then gives npos, which min turns into the
        // path's size.
        const auto end = std::min(path.find('/', start), path.size());
        const auto part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Capital digits are refused, so a hash has one spelling and can be compared and used as a file
// name as plain text.
bool IsSha256Hex(std::string_view text)
{
    if (text.size() != 64) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// Takes the text's own length as the byte bound, so size has to be checked before the call, as
// ParseEntryFile does. Callers test value and pass error on unchanged.
Parsed<nlohmann::json> ParseBoundedJson(std::string_view text, std::string_view label)
{
    engine::JsonLimits limits;
    limits.maxDepth = kMaxDepth;
    // The bound on bytes is the caller's (entry file, shard); this one only
    // keeps the reader's own from refusing a shard the settings allow.
    limits.maxBytes = std::max<std::uintmax_t>(text.size(), 1);
    auto read = engine::ParseJsonText(text, label, limits);
    return Parsed<nlohmann::json>{std::move(read.value), std::move(read.error)};
}

std::optional<std::int64_t> ParseUtcTime(std::string_view text)
{
    // Every 0 of the pattern stands for one digit; the rest must be as written.
    constexpr std::string_view kDate = "0000-00-00";
    constexpr std::string_view kDateTime = "0000-00-00T00:00:00Z";
    // Only lengths 10 and 20 go on, which keeps the index into the pattern in range below.
    if (text.size() != kDate.size() && text.size() != kDateTime.size()) {
        return std::nullopt;
    }
    const bool hasTime = text.size() == kDateTime.size();
    const std::string_view pattern = hasTime ? kDateTime : kDate;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool isDigit = text[i] >= '0' && text[i] <= '9';
        // Where the pattern has '0' a digit is needed; elsewhere the character must be the same,
        // so "2027/01/31" fails at index 4 and a lowercase "z" at the end fails too.
        if (pattern[i] == '0' ? !isDigit : text[i] != pattern[i]) {
            return std::nullopt;
        }
    }
    // Needs no failure path, since the loop above has proved these places to be digits; at most
    // four are read, so the int cannot overflow.
    const auto number = [&](std::size_t at, std::size_t width) {
        int value = 0;
        for (const char digit : text.substr(at, width)) {
            value = value * 10 + (digit - '0');
        }
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    // A date alone means midnight at the start of that day, so an expiry of "2027-01-31" falls
    // before the 31st begins to count.
    const int hour = hasTime ? number(11, 2) : 0;
    const int minute = hasTime ? number(14, 2) : 0;
    const int second = hasTime ? number(17, 2) : 0;
    // Second 60 is let through because UTC writes a leap second that way; timegm carries it over,
    // so 23:59:60 equals the next midnight.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    std::tm parts{};
    // tm counts years from 1900 and months from 0: January 2027 becomes 127 and 0.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // timegm reads the parts as UTC, where mktime would apply the machine's time zone;
    // "1970-01-02" gives 86400.
    return static_cast<std::int64_t>(::timegm(&parts));
}

// Writes the long form that ParseUtcTime reads, so times from 1970 to the end of 9999 survive the
// way there and back.
std::string FormatUtcTime(std::int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    ::gmtime_r(&time, &parts);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                       parts.tm_hour, parts.tm_min, parts.tm_sec);
}

Parsed<EntryFile> ParseEntryFile(std::string_view bytes, std::string_view label, const CatalogueLimits& limits)
{
    Parsed<EntryFile> result;
    // Comes before parsing, so an oversized text costs no parse; exactly entryBytes is still
    // allowed.
    if (bytes.size() > limits.entryBytes) {
        result.error = fmt::format("{}: {} bytes, over the bound of {} bytes for the entry file", label, bytes.size(),
                                   limits.entryBytes);
        return result;
    }
    auto json = ParseBoundedJson(bytes, label);
    if (!json.value) {
        result.error = json.error;
        return result;
    }
    const nlohmann::json& document = *json.value;
    // Sets the error and leaves value empty. The entry is moved into result only at the very end,
    // so a caller never gets a half-read one.
    auto fail = [&](const std::string& what) {
        result.error = fmt::format("{}: {}", label, what);
        return result;
    };
    if (!document.is_object()) {
        return fail("expected an object");
    }
    EntryFile entry;
    const auto format = document.find("format");
    if (format == document.end() || !format->is_number_integer()) {
        return fail("\"format\" must be a whole number");
    }
    // Checked ahead of the other fields, so a file in another format is reported as such and not
    // as having a bad field.
    if (format->get<std::int64_t>() != kFormatVersion) {
        return fail(fmt::format("format {} is not the format {} this app reads", format->dump(), kFormatVersion));
    }
    const auto version = document.find("version");
    // Up to 2^53 a double holds every whole number exactly, so tools that keep JSON numbers as
    // doubles read the same version. The bound also makes the cast to a signed type lossless.
    if (version == document.end() || !version->is_number_unsigned() || version->get<std::uint64_t>() > (1ull << 53)) {
        return fail("\"version\" must be a whole number from 0 to 2^53");
    }
    entry.version = static_cast<std::int64_t>(version->get<std::uint64_t>());
    const auto expires = document.find("expires");
    // Missing, not a text and badly written all end as nullopt and share one message.
    const auto expiresAt =
        expires != document.end() && expires->is_string() ? ParseUtcTime(expires->get<std::string>()) : std::nullopt;
    if (!expiresAt) {
        return fail("\"expires\" must be a UTC time such as \"2027-01-31T00:00:00Z\"");
    }
    entry.expires = *expiresAt;
    entry.expiresText = expires->get<std::string>();
    // This list may be absent, which leaves entry.locales empty; "shards" below must be there,
    // though it may be an empty list.
    const auto locales = document.find("locales");
    if (locales != document.end()) {
        if (!locales->is_array()) {
            return fail("\"locales\" must be a list of language tags");
        }
        for (const auto& code : *locales) {
            if (!code.is_string() || !IsLocaleCode(code.get<std::string>())) {
                return fail("\"locales\" must be a list of language tags");
            }
            entry.locales.push_back(code.get<std::string>());
        }
    }
    const auto shards = document.find("shards");
    if (shards == document.end() || !shards->is_array()) {
        return fail("\"shards\" must be a list");
    }
    // Keeps the file's order, and one bad shard fails the whole entry file. The index goes into
    // the message, as in "shards/3".
    for (std::size_t i = 0; i < shards->size(); ++i) {
        ShardRef shard;
        if (std::string error = ReadShard((*shards)[i], i, limits, shard); !error.empty()) {
            return fail(error);
        }
        entry.shards.push_back(std::move(shard));
    }
    result.value = std::move(entry);
    return result;
}

// The JSON object keeps its keys sorted, so equal entries give equal bytes whatever the order of
// assignment here. That matters because the signature covers the bytes, not the values.
std::string WriteEntryFile(const EntryFile& entry)
{
    nlohmann::json document = nlohmann::json::object();
    document["format"] = entry.format;
    document["version"] = entry.version;
    // The text wins over the number: after changing expires on an entry that was parsed, clear or
    // update expiresText too, or the old time is written.
    document["expires"] = entry.expiresText.empty() ? FormatUtcTime(entry.expires) : entry.expiresText;
    document["locales"] = entry.locales;
    nlohmann::json shards = nlohmann::json::array();
    for (const ShardRef& shard : entry.shards) {
        nlohmann::json item = nlohmann::json::object();
        item["kind"] = shard.kind == ShardKind::Records ? "records" : "strings";
        if (shard.kind == ShardKind::Strings) {
            item["locale"] = shard.locale;
        }
        item["path"] = shard.path;
        item["size"] = shard.size;
        item["sha256"] = shard.sha256;
        shards.push_back(std::move(item));
    }
    document["shards"] = std::move(shards);
    return document.dump(1) + "\n";
}

// A record without pictures is valid and gives an empty result; nothing is returned only for a
// wrong value, and error is set only then.
std::optional<RecordPictures> ReadRecordPictures(const nlohmann::json& record, std::string& error)
{
    RecordPictures pictures;
    // A null icon counts as no icon. The screenshot list has no such exception: null there is an
    // error.
    if (const auto icon = record.find(kIconPictureKey); icon != record.end() && !icon->is_null()) {
        pictures.icon = ReadPicture(*icon);
        if (!pictures.icon) {
            error = "\"IconPicture\" must be \"pictures/<sha256>.png\"";
            return std::nullopt;
        }
    }
    if (const auto shots = record.find(kScreenshotPicturesKey); shots != record.end()) {
        if (!shots->is_array()) {
            error = "\"ScreenshotPictures\" must be a list";
            return std::nullopt;
        }
        for (const auto& shot : *shots) {
            auto picture = ReadPicture(shot);
            if (!picture) {
                error = "a screenshot must be \"pictures/<sha256>.png\"";
                return std::nullopt;
            }
            pictures.screenshots.push_back(std::move(*picture));
        }
    }
    return pictures;
}

// The list is written even when empty, while a missing icon is left out; ReadRecordPictures reads
// both back as the same pictures. The hash needs no member of its own, being part of the path.
nlohmann::json WriteRecordPictures(const RecordPictures& pictures)
{
    nlohmann::json json = nlohmann::json::object();
    if (pictures.icon) {
        json[kIconPictureKey] = pictures.icon->path;
    }
    nlohmann::json shots = nlohmann::json::array();
    for (const PictureRef& shot : pictures.screenshots) {
        shots.push_back(shot.path);
    }
    json[kScreenshotPicturesKey] = std::move(shots);
    return json;
}

// Returns an empty text on success. On failure, records read before the bad one stay in `into`, so
// the content must not be used after an error.
std::string ReadRecordsShard(std::string_view bytes, std::string_view label, CatalogueContent& into,
                             const CatalogueLimits& limits)
{
    auto json = ParseBoundedJson(bytes, label);
    if (!json.value) {
        return json.error;
    }
    const nlohmann::json& document = *json.value;
    const auto records = document.is_object() ? document.find("records") : document.end();
    if (!document.is_object() || records == document.end() || !records->is_array()) {
        return fmt::format("{}: expected an object with a \"records\" list", label);
    }
    // Counts what earlier shards added, before reading any record of this one: with a bound of
    // 1000000 and 999990 held, a shard of 10 fits and one of 11 is refused.
    if (into.records.size() + records->size() > limits.records) {
        return fmt::format("{}: more than {} records in the catalogue", label, limits.records);
    }
    engine::JsonReadOptions options;
    // These two keys are left to ReadRecordPictures below, so the field reader is told to pass
    // over them.
    options.ignoredKeys = {kIconPictureKey, kScreenshotPicturesKey};
    for (std::size_t i = 0; i < records->size(); ++i) {
        const nlohmann::json& item = (*records)[i];
        if (!item.is_object()) {
            return fmt::format("{}: records/{}: expected an object", label, i);
        }
        // Refused even when the picture keys are there as well, so a published record has one way
        // to name its pictures.
        if (item.contains("Icon") || item.contains("Screenshots")) {
            return fmt::format("{}: records/{}: pictures are named by \"IconPicture\" and \"ScreenshotPictures\"",
                               label, i);
        }
        auto record = std::make_shared<ModData>();
        engine::JsonFieldReader reader(item, options);
        reader.Read(*record);
        if (reader.HasErrors()) {
            return fmt::format("{}: records/{}: {}", label, i, reader.Errors().front());
        }
        // Looks at the JSON itself rather than the filled record, so a missing "Id" is told apart
        // from a default value.
        const auto id = item.find("Id");
        if (id == item.end() || !id->is_string() || id->get<std::string>().empty()) {
            return fmt::format("{}: records/{}: a published record needs an \"Id\"", label, i);
        }
        std::string error;
        auto pictures = ReadRecordPictures(item, error);
        if (!pictures) {
            return fmt::format("{}: records/{}: {}", label, i, error);
        }
        // Both lists grow together, after the last check, so that pictures[i] belongs to
        // records[i].
        into.records.push_back(std::move(record));
        into.pictures.push_back(std::move(*pictures));
    }
    return {};
}

std::string ReadStringsShard(std::string_view bytes, std::string_view label, const std::string& locale,
                             CatalogueContent& into)
{
    auto json = ParseBoundedJson(bytes, label);
    if (!json.value) {
        return json.error;
    }
    const nlohmann::json& document = *json.value;
    const auto entries = document.is_object() ? document.find("entries") : document.end();
    if (!document.is_object() || entries == document.end() || !entries->is_object()) {
        return fmt::format("{}: expected an object with an \"entries\" object", label);
    }
    // Creates the locale's table even when the shard has no entries. A second shard for the same
    // locale adds to the same table, and for a repeated key the later text wins.
    auto& table = into.strings[locale];
    for (const auto& [key, value] : entries->items()) {
        if (!value.is_string()) {
            return fmt::format("{}: entry \"{}\" must be a text", label, Cut(key));
        }
        table[key] = value.get<std::string>();
    }
    return {};
}

}  // namespace app::webcatalogue
