/*
 * Turns the content folder into a signed set of static files. Publish checks the key, reads the
 * container, the locales and their string tables, and then converts each listed record, copying
 * its pictures and mod file as it goes. The finished records are cut into shards, each followed by
 * one strings shard per locale, and the entry file lists them all with size and hash. Content and
 * shards are named by their hash and written before the entry file that refers to them. The first
 * failure ends the run with a message, and files stored by then stay in the output folder.
 */
#include "app/webcatalogue/CataloguePublisher.h"

#include "engine/data/JsonFieldReader.h"
#include "engine/data/JsonFieldWriter.h"
#include "engine/data/ResourceCache.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Ed25519.h"
#include "engine/platform/Sha256.h"

#include <fmt/format.h>

#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

namespace app::webcatalogue {
namespace {

namespace fs = std::filesystem;

// Applies to every file read through Reader: JSON, pictures and mod files alike. Each is held in
// memory whole.
constexpr std::uintmax_t kMaxContentFile = 256ull * 1024 * 1024;

// Reads files and keeps the message of the last failure. One instance serves a whole publication,
// so error means something only right after a call that returned nothing.
struct Reader {
    std::string error;

    std::optional<std::string> Bytes(const fs::path& file)
    {
        std::error_code ec;
        // symlink_status does not follow links, so a symbolic link is turned down even when it
        // points to a regular file.
        if (!fs::is_regular_file(fs::symlink_status(file, ec))) {
            error = fmt::format("{}: not a regular file", file.string());
            return std::nullopt;
        }
        // When the size cannot be read, file_size gives the largest value of its type, so that
        // case ends here too.
        if (fs::file_size(file, ec) > kMaxContentFile) {
            error = fmt::format("{}: larger than {} bytes", file.string(), kMaxContentFile);
            return std::nullopt;
        }
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // A file that could not be opened ends here. An empty one does not: it gives an empty
        // string.
        if (!in.good() && !in.eof()) {
            error = fmt::format("{}: cannot read the file", file.string());
            return std::nullopt;
        }
        return text.str();
    }

    std::optional<nlohmann::json> Json(const fs::path& file)
    {
        auto bytes = Bytes(file);
        if (!bytes) {
            return std::nullopt;
        }
        auto parsed = ParseBoundedJson(*bytes, file.string());
        // The parser reports its own error, which is copied so that callers find both kinds of
        // failure in one place.
        if (!parsed.value) {
            error = parsed.error;
        }
        return parsed.value;
    }
};

// Writes `bytes` into the folder under their SHA-256 (keeping `extension`)
// and gives the address relative to the catalogue.
std::optional<std::string> Store(const fs::path& out, const std::string& folder, const std::string& bytes,
                                 const std::string& extension, std::string& error)
{
    const std::string sha = engine::Sha256::OfBytes(bytes);
    // For example, folder "pictures" and extension ".png" give "pictures/", the hash and ".png".
    // The forward slash is written by hand because this string goes into the catalogue as an
    // address.
    std::string relative = folder + "/" + sha + extension;
    std::error_code ec;
    if (fs::exists(out / relative, ec)) {
        return relative;  // the same bytes, already there
    }
    std::string written;
    if (!engine::WriteFileAtomically(out / relative, bytes, written)) {
        error = fmt::format("{}: cannot write ({})", (out / relative).string(), written);
        return std::nullopt;
    }
    return relative;
}

// A picture of the content by its resource path, stored in the catalogue.
std::optional<std::string> StorePicture(const fs::path& content, const fs::path& out, const std::string& resource,
                                        const std::string& recordFile, Reader& reader)
{
    const fs::path file = content / "Resources" / (resource + ".png");
    auto bytes = reader.Bytes(file);
    if (!bytes) {
        // The inner message is formatted into the new one before it is overwritten, so the result
        // names the record, the picture and the cause.
        reader.error = fmt::format("{}: picture \"{}\": {}", recordFile, Cut(resource), reader.error);
        return std::nullopt;
    }
    return Store(out, "pictures", *bytes, ".png", reader.error);
}

// A record in its published form, with the names Publish needs to pick its texts out of each
// locale's table.
struct Record {
    nlohmann::json json;
    std::vector<std::string> entries;  // its texts' entries in the strings table
};

// Checks one record's JSON by reading it into a ModData, then writes that object back out, so the
// published fields are the writer's and not a copy of the source text. Pictures bypass the ModData
// and are taken from the source JSON. Files are stored along the way, so a record that fails late
// may already have left some in the output folder.
std::optional<Record> ReadRecord(const PublishOptions& options, const std::string& path, Reader& reader)
{
    const fs::path file = options.contentFolder / "Resources" / (path + ".json");
    auto json = reader.Json(file);
    if (!json) {
        return std::nullopt;
    }
    if (!json->is_object() || json->value("type", "") != "ModData") {
        reader.error = fmt::format("{}: expected a ModData object", file.string());
        return std::nullopt;
    }
    ModData record;
    record.SetResourcePath(path);
    // Pictures become files of the catalogue, not resources.
    nlohmann::json fields = *json;
    // Already checked above, and removed so that the field reader sees only the record's fields.
    fields.erase("type");
    fields.erase("Icon");
    fields.erase("Screenshots");
    engine::JsonFieldReader fieldReader(fields);
    fieldReader.Read(record);
    if (fieldReader.HasErrors()) {
        reader.error = fmt::format("{}: {}", file.string(), fieldReader.Errors().front());
        // Only the first of the reader's errors is reported.
        return std::nullopt;
    }
    record.SetId(record.Id());
    if (record.ModName().IsEmpty() || record.Description().IsEmpty()) {
        reader.error = fmt::format("{}: a record needs a name and a description", file.string());
        return std::nullopt;
    }
    // Publish loads this one table and builds the strings shards from it, so an entry of another
    // table would reach the catalogue without its text.
    if (record.ModName().table != kStringsTable || record.Description().table != kStringsTable) {
        reader.error = fmt::format("{}: the name and the description must be entries of the \"{}\" table",
                                   file.string(), kStringsTable);
        return std::nullopt;
    }
    // The mod's file, when it is the package's.
    if (record.FileUrl.empty()) {
        // Only a record without a FileUrl gets here; one that has it keeps its address, size and
        // hash as written. The path is checked before it is joined to the content folder.
        if (!IsSafeRelativePath(record.ModPath())) {
            reader.error =
                fmt::format("{}: ModPath \"{}\" is not a relative path", file.string(), Cut(record.ModPath()));
            return std::nullopt;
        }
        const fs::path modFile = options.contentFolder / "StreamingAssets" / record.ModPath();
        auto bytes = reader.Bytes(modFile);
        if (!bytes) {
            reader.error = fmt::format("{}: the mod's file: {}", file.string(), reader.error);
            return std::nullopt;
        }
        auto address =
            Store(options.outFolder, "files", *bytes, fs::path(record.ModPath()).extension().string(), reader.error);
        if (!address) {
            return std::nullopt;
        }
        record.FileUrl = *address;
        // Size and hash come from the very bytes that were stored, so they describe the published
        // file whatever the source record said.
        record.FileSize = static_cast<std::int64_t>(bytes->size());
        record.FileSha256 = engine::Sha256::OfBytes(*bytes);
    }
    Record published;
    // Written only now, so that the address, size and hash set above are included.
    published.json = engine::JsonFieldWriter().Write(record);
    // Whatever the writer puts under these two names is dropped; the pictures go under keys of
    // their own below.
    published.json.erase("Icon");
    published.json.erase("Screenshots");
    // A missing icon, or one that is not a string, is passed over without an error, while a
    // screenshot that is not a string fails the record.
    if (const auto icon = json->find("Icon"); icon != json->end() && icon->is_string()) {
        auto picture =
            StorePicture(options.contentFolder, options.outFolder, icon->get<std::string>(), file.string(), reader);
        if (!picture) {
            return std::nullopt;
        }
        published.json[kIconPictureKey] = *picture;
    }
    nlohmann::json shots = nlohmann::json::array();
    if (const auto list = json->find("Screenshots"); list != json->end() && list->is_array()) {
        for (const auto& shot : *list) {
            if (!shot.is_string()) {
                reader.error = fmt::format("{}: a screenshot must be a resource path", file.string());
                return std::nullopt;
            }
            auto picture =
                StorePicture(options.contentFolder, options.outFolder, shot.get<std::string>(), file.string(), reader);
            if (!picture) {
                return std::nullopt;
            }
            // The order of the source list is kept.
            shots.push_back(*picture);
        }
    }
    // Set even without screenshots, as an empty list.
    published.json[kScreenshotPicturesKey] = std::move(shots);
    published.entries = {record.ModName().entry, record.Description().entry};
    return published;
}

}  // namespace

// Expects a content folder in the app's layout and creates everything under outFolder. Only the
// error tells success from failure: a failed result may already carry the public key.
PublishResult Publish(const PublishOptions& options)
{
    PublishResult result;
    Reader reader;
    auto fail = [&](std::string error) {
        result.error = std::move(error);
        return result;
    };
    // Done first, so that an unusable key stops the run before any file is written.
    auto publicKey = engine::Ed25519::PublicKeyOf(options.privateKeyPem, reader.error);
    if (!publicKey) {
        return fail("the signing key: " + reader.error);
    }
    result.publicKeyHex = *publicKey;
    const fs::path containerFile = options.contentFolder / "Resources" / "ModsData" / "ModsContainer.json";
    auto container = reader.Json(containerFile);
    if (!container) {
        return fail(reader.error);
    }
    const auto list = container->is_object() ? container->find("_modsData") : container->end();
    if (!container->is_object() || list == container->end() || !list->is_array()) {
        return fail(fmt::format("{}: expected an object with a \"_modsData\" list", containerFile.string()));
    }
    auto locales = reader.Json(options.contentFolder / "Localization" / "Locales.json");
    if (!locales) {
        return fail(reader.error);
    }
    std::vector<std::string> codes;
    for (const auto& code : locales->value("locales", nlohmann::json::array())) {
        // Values that are not strings are skipped. Each code kept here must have a table file, or
        // the publication fails.
        if (code.is_string()) {
            codes.push_back(code.get<std::string>());
        }
    }
    std::map<std::string, nlohmann::json> tables;
    for (const std::string& code : codes) {
        const fs::path tableFile = options.contentFolder / "Localization" / kStringsTable / (code + ".json");
        auto table = reader.Json(tableFile);
        if (!table) {
            return fail(reader.error);
        }
        tables[code] = table->value("entries", nlohmann::json::object());
    }

    std::vector<Record> records;
    std::set<std::string> ids;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& path = (*list)[i];
        // CheckPath answers with an empty string for a good path. The check comes before
        // ReadRecord, which builds a file name from the path.
        if (!path.is_string() || !engine::ResourceCache::CheckPath(path.get<std::string>()).empty()) {
            return fail(fmt::format("{}: _modsData/{} is not a resource path", containerFile.string(), i));
        }
        auto record = ReadRecord(options, path.get<std::string>(), reader);
        if (!record) {
            return fail(reader.error);
        }
        // insert reports false for an id seen before. A record written without an Id counts as the
        // empty id, so a second such record is turned down as well.
        if (!ids.insert(record->json.value("Id", "")).second) {
            return fail(fmt::format("{}: _modsData/{}: the id \"{}\" is taken by an earlier record",
                                    containerFile.string(), i, Cut(record->json.value("Id", ""))));
        }
        records.push_back(std::move(*record));
    }

    EntryFile entry;
    // One clock reading per use: the version falls back to the time of publishing when it is zero
    // or negative.
    entry.version = options.version > 0 ? options.version : static_cast<std::int64_t>(std::time(nullptr));
    // Days become seconds: the default 30 gives 30 * 24 * 3600 = 2,592,000 seconds from now.
    entry.expires = static_cast<std::int64_t>(std::time(nullptr)) + options.expiresInDays * 24 * 3600;
    entry.expiresText = FormatUtcTime(entry.expires);
    entry.locales = codes;
    // At least 1, because a step of 0 would keep the loop below at the same record for ever.
    const std::size_t perShard = std::max<std::size_t>(1, options.recordsPerShard);
    // With 9000 records and 4000 per shard, the starts are 0, 4000 and 8000 and the last shard
    // holds 1000. The second half of the condition lets an empty catalogue through once, so it
    // still gets a records shard and one strings shard per locale.
    for (std::size_t start = 0; start < records.size() || (start == 0 && records.empty()); start += perShard) {
        const std::size_t end = std::min(records.size(), start + perShard);
        nlohmann::json shard = {{"records", nlohmann::json::array()}};
        for (std::size_t i = start; i < end; ++i) {
            shard["records"].push_back(records[i].json);
        }
        // Stores the bytes and lists them in the entry file. Shards with equal bytes, such as two
        // locales with the same texts, share one file but keep a reference each.
        auto storeShard = [&](ShardKind kind, const std::string& locale, const std::string& bytes) {
            auto path = Store(options.outFolder, "shards", bytes, ".json", reader.error);
            if (path) {
                entry.shards.push_back(ShardRef{kind, locale, *path, bytes.size(), engine::Sha256::OfBytes(bytes)});
            }
            return path.has_value();
        };
        if (!storeShard(ShardKind::Records, {}, shard.dump() + "\n")) {
            return fail(reader.error);
        }
        for (const std::string& code : codes) {
            nlohmann::json strings = {{"entries", nlohmann::json::object()}};
            for (std::size_t i = start; i < end; ++i) {
                for (const std::string& name : records[i].entries) {
                    // A text the locale lacks is left out of its shard without an error. Two
                    // records that name the same entry put it in once.
                    if (const auto text = tables[code].find(name); text != tables[code].end() && text->is_string()) {
                        strings["entries"][name] = *text;
                    }
                }
            }
            if (!storeShard(ShardKind::Strings, code, strings.dump() + "\n")) {
                return fail(reader.error);
            }
        }
        // The step would end the loop only if start moved past 0 and the condition were read
        // again; leaving here makes the single empty pass plain.
        if (records.empty()) {
            break;
        }
    }

    // Kept in one string, so that the bytes signed are exactly the bytes written; building them a
    // second time could break the signature.
    const std::string entryBytes = WriteEntryFile(entry);
    auto signature = engine::Ed25519::Sign(options.privateKeyPem, entryBytes, reader.error);
    if (!signature) {
        return fail("the signing key: " + reader.error);
    }
    std::string written;
    // The signature first: a server that serves the folder while it is
    // written never pairs a new signature with an old entry file for long.
    if (!engine::WriteFileAtomically(options.outFolder / kSignatureFileName, *signature + "\n", written) ||
        !engine::WriteFileAtomically(options.outFolder / kEntryFileName, entryBytes, written)) {
        return fail(fmt::format("{}: cannot write ({})", options.outFolder.string(), written));
    }
    result.entry = std::move(entry);
    result.records = records.size();
    return result;
}

}  // namespace app::webcatalogue
