// The published catalogue's files, as the app and the publisher read and
// write them (docs/catalogue-format.md describes them for people):
//     catalogue.json       the entry file: format, version, expiry, shards
//     catalogue.json.sig   Ed25519 signature of the entry file's bytes (hex)
//     shards/<sha256>.json records, or one locale's names and descriptions
//     pictures/<sha256>.png, files/<sha256>.<ext>
// Every file but the entry file and its signature is named by its content
// and never changes under its name. Reading is pure (no globals, no
// resources), so it runs on a worker; every failure is a message naming the
// file and what is wrong.
#pragma once

#include "app/catalogue/ModData.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::webcatalogue {

inline constexpr int kFormatVersion = 1;
inline constexpr const char* kEntryFileName = "catalogue.json";
inline constexpr const char* kSignatureFileName = "catalogue.json.sig";
// The table that records name their texts in.
inline constexpr const char* kStringsTable = "Mods";

// Bounds of what the app fetches, each a setting.
struct CatalogueLimits {
    std::uint64_t entryBytes = 1024 * 1024;
    std::uint64_t shardBytes = 64ull * 1024 * 1024;
    std::uint64_t pictureBytes = 8ull * 1024 * 1024;
    // Records over all shards.
    std::uint64_t records = 1000000;

    static CatalogueLimits FromSettings();
};

enum class ShardKind { Records, Strings };

struct ShardRef {
    ShardKind kind = ShardKind::Records;
    std::string locale;  // strings shards only
    std::string path;    // relative to the entry file
    std::uint64_t size = 0;
    std::string sha256;
};

struct EntryFile {
    int format = kFormatVersion;
    std::int64_t version = 0;
    // UTC, seconds since 1970, and as written ("2027-01-31T00:00:00Z").
    std::int64_t expires = 0;
    std::string expiresText;
    std::vector<std::string> locales;
    std::vector<ShardRef> shards;
};

template <class T>
struct Parsed {
    std::optional<T> value;
    std::string error;
};

// A picture of a record, by its address relative to the catalogue.
struct PictureRef {
    std::string path;
    std::string sha256;
};

struct RecordPictures {
    std::optional<PictureRef> icon;
    std::vector<PictureRef> screenshots;
};

// The keys under which a published record names its pictures.
inline constexpr const char* kIconPictureKey = "IconPicture";
inline constexpr const char* kScreenshotPicturesKey = "ScreenshotPictures";

// A published record's pictures, from its JSON; nothing (with `error`
// saying which key is wrong) when they are not addresses of pictures.
std::optional<RecordPictures> ReadRecordPictures(const nlohmann::json& record, std::string& error);
// The same pictures as JSON members to go beside a record's fields.
nlohmann::json WriteRecordPictures(const RecordPictures& pictures);

// A whole catalogue, read and checked, ready to replace the shown one.
struct CatalogueContent {
    std::int64_t version = 0;
    std::vector<std::shared_ptr<ModData>> records;
    std::vector<RecordPictures> pictures;  // one per record
    // Names and descriptions by locale code, then entry.
    using Strings = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;
    Strings strings;
};

// JSON text through the app's one JSON reader, with the catalogue's depth
// bound; the error names `label`.
Parsed<nlohmann::json> ParseBoundedJson(std::string_view text, std::string_view label);

Parsed<EntryFile> ParseEntryFile(std::string_view bytes, std::string_view label, const CatalogueLimits& limits);
std::string WriteEntryFile(const EntryFile& entry);

// Adds a records shard's records (in order) to `into`.
std::string ReadRecordsShard(std::string_view bytes, std::string_view label, CatalogueContent& into,
                             const CatalogueLimits& limits);
// Adds a strings shard's entries for `locale` to `into`.
std::string ReadStringsShard(std::string_view bytes, std::string_view label, const std::string& locale,
                             CatalogueContent& into);

// "2027-01-31T00:00:00Z" (or a date alone) to seconds since 1970; nothing for
// anything else.
std::optional<std::int64_t> ParseUtcTime(std::string_view text);
std::string FormatUtcTime(std::int64_t seconds);

// Whether `path` is a safe relative address inside the catalogue: letters,
// digits, '.', '-', '_' and '/', no "..", no leading '/'.
bool IsSafeRelativePath(std::string_view path);
bool IsSha256Hex(std::string_view text);

// A short cut of an outside value for messages.
std::string Cut(std::string_view text);

}  // namespace app::webcatalogue
