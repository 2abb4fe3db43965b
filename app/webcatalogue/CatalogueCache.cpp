/*
 * Keeps a signed catalogue on disk: current.json holds the entry file with its signature, `shards`
 * holds the content files named by hash, and `compact` holds one file of records built from them.
 * Load ties these together: it reads the state, verifies the signature, parses the entry, opens
 * the compact file or rebuilds it from the shards, and reads the strings. Stored shards are
 * checked again by size and SHA-256 whenever they are read. Failures come back as an empty result
 * with a text in `error`, and removals are best effort.
 */
#include "app/webcatalogue/CatalogueCache.h"

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Ed25519.h"
#include "engine/platform/Sha256.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace app::webcatalogue {
namespace {

// Used to look up a shard's locale, so the set of wanted locales must hold lower-case codes. The
// lambda takes an unsigned char because std::tolower is undefined for negative values.
std::string LowerCase(std::string code)
{
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return code;
}

// Bounds current.json only; shards are bounded by the caller's limits.
constexpr std::uintmax_t kMaxStateBytes = 64ull * 1024 * 1024;

// A regular file's bytes, refusing links, other kinds of files and files
// over `bound`.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::uintmax_t bound, std::string& error)
{
    // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link; links among
    // the parent folders are still followed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = fmt::format("{}: {}", path.string(), std::strerror(errno));
        return std::nullopt;
    }
    struct stat info {};
    // Asking the open descriptor rather than the path ensures that the file checked is the file
    // read, even if the path is replaced in between.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = fmt::format("{}: not a regular file", path.string());
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > bound) {
        ::close(fd);
        error = fmt::format("{}: {} bytes, over the bound of {}", path.string(), info.st_size, bound);
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    // One read may return fewer bytes than asked for, so the loop goes on from `done`. An
    // interrupted call is repeated; end of file or another error leaves the loop short, which the
    // size test below turns into a failure.
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (done != bytes.size()) {
        error = fmt::format("{}: the file changed while it was read", path.string());
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

CatalogueCache::CatalogueCache(std::filesystem::path folder) : _folder(std::move(folder)) {}

// The name comes from the hash of the entry bytes, so a new entry gets a new file beside the old
// one, and the same entry always finds its own again.
std::filesystem::path CatalogueCache::CompactFile(const CurrentState& state) const
{
    return _folder / "compact" /
           (engine::Sha256::OfBytes(state.entryBytes) + "." + app::CompactCatalogue::kFileExtension);
}

// Clears what interrupted work left behind. It empties the incoming folder whole, so it must not
// run while something there is still in use.
void CatalogueCache::RemoveLeftovers() const
{
    std::error_code ec;
    std::filesystem::remove_all(IncomingFolder(), ec);
    for (const auto& folder : {_folder, _folder / "shards", _folder / "compact"}) {
        // A missing folder sets `ec` and ends its loop at once, which is no failure here. Removals
        // use a code of their own, so that one file that cannot be removed does not stop the walk.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() == ".temp") {
                std::error_code ignored;
                std::filesystem::remove(it->path(), ignored);
            }
        }
        ec.clear();
    }
    // Only a state that reads names the compact file to keep; with none
    // stored, no compact file is anybody's. A state that does not read is
    // left for the start to report, with the files it may name.
    std::string error;
    const auto state = ReadCurrent(error);
    std::error_code exists;
    if (!state && std::filesystem::exists(_folder / "current.json", exists)) {
        return;
    }
    // With no state stored, `kept` is an empty path that equals no entry, so each compact file
    // goes.
    const auto kept = state ? CompactFile(*state) : std::filesystem::path{};
    const std::string extension = std::string(".") + app::CompactCatalogue::kFileExtension;
    for (std::filesystem::directory_iterator it(_folder / "compact", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code status;
        if (it->path() != kept && it->path().extension() == extension && it->is_regular_file(status) &&
            !it->is_symlink(status)) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

// Checks only the shape of the stored state. The signature is verified by Load, and the compact
// file's hash by OpenCompact.
std::optional<CurrentState> CatalogueCache::ReadCurrent(std::string& error) const
{
    const auto file = _folder / "current.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        error = "no published catalogue in the cache";
        return std::nullopt;
    }
    const auto bytes = ReadRegularFile(file, kMaxStateBytes, error);
    if (!bytes) {
        return std::nullopt;
    }
    auto json = ParseBoundedJson(*bytes, file.string());
    if (!json.value) {
        error = json.error;
        return std::nullopt;
    }
    CurrentState state;
    const nlohmann::json& document = *json.value;
    // Returns false for a missing key, a value that is not a string or a document that is not an
    // object, so the five texts need just one error message.
    auto text = [&](const char* key, std::string& into) {
        const auto found = document.is_object() ? document.find(key) : document.end();
        if (found == document.end() || !found->is_string()) {
            return false;
        }
        into = found->get<std::string>();
        return true;
    };
    if (!text("url", state.url) || !text("entry", state.entryBytes) || !text("signature", state.signatureHex) ||
        !text("etag", state.etag) || !text("lastModified", state.lastModified)) {
        error = fmt::format("{}: expected url, entry, signature, etag and lastModified texts", file.string());
        return std::nullopt;
    }
    // A cache written before compact files names none: one is made.
    if (const auto compact = document.find("compact"); compact != document.end()) {
        const auto sha = compact->is_object() ? compact->find("sha256") : compact->end();
        const auto size = compact->is_object() ? compact->find("size") : compact->end();
        // A "compact" that is present but malformed fails the whole state instead of passing for
        // absent. A negative or fractional size is refused too, as it is not an unsigned number.
        if (sha == compact->end() || !sha->is_string() || !IsSha256Hex(sha->get<std::string>()) ||
            size == compact->end() || !size->is_number_unsigned()) {
            error = fmt::format("{}: \"compact\" must hold a \"sha256\" and a \"size\"", file.string());
            return std::nullopt;
        }
        state.compactSha256 = sha->get<std::string>();
        state.compactSize = size->get<std::uint64_t>();
    }
    return state;
}

bool CatalogueCache::WriteCurrent(const CurrentState& state, std::string& error) const
{
    // The texts must be valid UTF-8, because dump() throws on anything else.
    nlohmann::json document = {{"url", state.url},
                               {"entry", state.entryBytes},
                               {"signature", state.signatureHex},
                               {"etag", state.etag},
                               {"lastModified", state.lastModified}};
    // Left out while no compact file exists; ReadCurrent takes the missing key as none.
    if (!state.compactSha256.empty()) {
        document["compact"] = {{"sha256", state.compactSha256}, {"size", state.compactSize}};
    }
    std::string written;
    const auto file = _folder / "current.json";
    if (!engine::WriteFileAtomically(file, document.dump(), written)) {
        error = fmt::format("{}: cannot write ({})", file.string(), written);
        return false;
    }
    return true;
}

// A quick test by kind and size, without hashing; ReadContent compares the hash when the shard is
// used. symlink_status does not follow links, so a link in a shard's place counts as absent.
bool CatalogueCache::HasShard(const ShardRef& shard) const
{
    std::error_code ec;
    const auto file = ShardFile(shard.sha256);
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec)) &&
           std::filesystem::file_size(file, ec) == shard.size && !ec;
}

// Takes over the download: whatever the outcome, no file is left at that path. It is moved in only
// after its size and hash match the entry.
bool CatalogueCache::StoreShard(const ShardRef& shard, const std::filesystem::path& download, const std::string& url,
                                std::string& error) const
{
    std::error_code ec;
    // Removes the download on each early return. After a successful rename nothing is left at the
    // path and the removal does nothing. It holds a reference, so `download` must outlive it, as a
    // parameter does.
    struct Remove {
        const std::filesystem::path& path;
        ~Remove()
        {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } const removeDownload{download};
    const auto size = std::filesystem::file_size(download, ec);
    if (ec) {
        error = fmt::format("{}: the download is gone ({})", url, ec.message());
        return false;
    }
    // Size first, since it costs no read of the file.
    if (size != shard.size) {
        error = fmt::format("{}: {} bytes where the entry file says {}", url, size, shard.size);
        return false;
    }
    std::string hashError;
    const std::string sha = engine::Sha256::OfFile(download.string(), &hashError);
    if (sha.empty()) {
        error = fmt::format("{}: cannot hash the download ({})", url, hashError);
        return false;
    }
    if (sha != shard.sha256) {
        error = fmt::format("{}: SHA-256 {} where the entry file says {}", url, sha, shard.sha256);
        return false;
    }
    std::filesystem::create_directories(_folder / "shards", ec);
    // A failure to create the folder shows up here, as the rename then fails and overwrites `ec`.
    // The rename needs both paths on the same file system; a shard already stored under that name
    // is replaced.
    std::filesystem::rename(download, ShardFile(shard.sha256), ec);
    if (ec) {
        error = fmt::format("{}: cannot store it in {} ({})", url, (_folder / "shards").string(), ec.message());
        return false;
    }
    return true;
}

// Reads the entry's shards in order into one content, and gives nothing at all if any of them
// fails. `locales` filters strings shards only; null reads them all.
std::optional<CatalogueContent> CatalogueCache::ReadContent(const EntryFile& entry, const CatalogueLimits& limits,
                                                            std::string& error,
                                                            const std::set<std::string>* locales) const
{
    CatalogueContent content;
    content.version = entry.version;
    for (const ShardRef& shard : entry.shards) {
        // A shard for "pt-BR" is looked up as "pt-br"; one that is not wanted is skipped before
        // its file is opened, so it may even be missing.
        if (shard.kind == ShardKind::Strings && locales != nullptr && !locales->contains(LowerCase(shard.locale))) {
            continue;
        }
        const auto file = ShardFile(shard.sha256);
        const auto bytes = ReadRegularFile(file, limits.shardBytes, error);
        if (!bytes) {
            return std::nullopt;
        }
        if (bytes->size() != shard.size || engine::Sha256::OfBytes(*bytes) != shard.sha256) {
            error = fmt::format("{}: the stored shard {} no longer matches its entry", file.string(), shard.path);
            return std::nullopt;
        }
        const std::string label = shard.path;
        // Both readers return an error text that is empty on success, so `error` is replaced with
        // each shard.
        error = shard.kind == ShardKind::Records ? ReadRecordsShard(*bytes, label, content, limits)
                                                 : ReadStringsShard(*bytes, label, shard.locale, content);
        if (!error.empty()) {
            return std::nullopt;
        }
    }
    return content;
}

std::optional<CatalogueContent::Strings> CatalogueCache::ReadStrings(const EntryFile& entry,
                                                                     const CatalogueLimits& limits,
                                                                     const std::set<std::string>* locales,
                                                                     std::string& error) const
{
    // A copy of the entry without its records shards lets ReadContent do the work with the same
    // size and hash checks.
    EntryFile strings = entry;
    std::erase_if(strings.shards, [](const ShardRef& shard) { return shard.kind != ShardKind::Strings; });
    auto content = ReadContent(strings, limits, error, locales);
    return content ? std::optional(std::move(content->strings)) : std::nullopt;
}

// Builds the compact file from the stored records shards and notes its hash and size in `state`.
// The caller must then save the state with WriteCurrent, or the next start will not know the file.
bool CatalogueCache::WriteCompact(CurrentState& state, const EntryFile& entry, const CatalogueLimits& limits,
                                  std::string& error) const
{
    // A shard at a time, so that no more than one shard's records are
    // objects at once.
    app::CompactCatalogue::Writer writer;
    for (const ShardRef& shard : entry.shards) {
        if (shard.kind != ShardKind::Records) {
            continue;
        }
        EntryFile one;
        one.shards = {shard};
        const auto part = ReadContent(one, limits, error);
        if (!part) {
            return false;
        }
        // Counts across shards, which reading them singly cannot do. With a limit of 1,000 and 900
        // already written, a shard of 150 is refused before any of it is added.
        if (writer.Count() + part->records.size() > limits.records) {
            error = fmt::format("{}: more than {} records in the catalogue", shard.path, limits.records);
            return false;
        }
        for (std::size_t i = 0; i < part->records.size(); ++i) {
            // `records` and `pictures` run in parallel: index i means the same record in both.
            const nlohmann::json pictures = WriteRecordPictures(part->pictures[i]);
            if (!writer.Add(*part->records[i], &pictures)) {
                error = fmt::format("{}: records/{} (\"{}\") does not fit a compact catalogue", shard.path, i,
                                    Cut(part->records[i]->Id()));
                return false;
            }
        }
    }
    const auto file = CompactFile(state);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string written;
    std::string sha256;
    if (!writer.Write(file, written, &sha256)) {
        error = fmt::format("{}: cannot write ({})", file.string(), written);
        return false;
    }
    // Set only once the file is written, so a failed write leaves the old values in `state`.
    state.compactSha256 = std::move(sha256);
    state.compactSize = std::filesystem::file_size(file, ec);
    return !ec;
}

// Tests from cheap to costly: a named hash, a regular file, the size, and only then the hash of
// the whole file. Null means that the file cannot be used, with the reason in `error`; Load then
// makes a new one.
std::shared_ptr<const CompactCatalogue> CatalogueCache::OpenCompact(const CurrentState& state, RecordExtras extras,
                                                                    std::string& error) const
{
    const auto file = CompactFile(state);
    if (state.compactSha256.empty()) {
        error = "no compact file is named";
        return nullptr;
    }
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(file, ec);
    if (ec || !std::filesystem::is_regular_file(status)) {
        error = fmt::format("{}: not there, or not a regular file", file.string());
        return nullptr;
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size != state.compactSize) {
        error = fmt::format("{}: {} bytes where {} were written", file.string(), ec ? 0 : size, state.compactSize);
        return nullptr;
    }
    std::string hashError;
    const std::string sha = engine::Sha256::OfFile(file.string(), &hashError);
    // A file that cannot be hashed gives an empty text, which never equals the stored hash, so
    // that case ends here as well.
    if (sha != state.compactSha256) {
        error =
            fmt::format("{}: {}", file.string(), sha.empty() ? hashError : "its SHA-256 differs from the one written");
        return nullptr;
    }
    // Beside each record's fields, the pictures WriteCompact put there.
    extras.keys = {kIconPictureKey, kScreenshotPicturesKey};
    auto records = app::CompactCatalogue::Open(file, file.string(), error, std::move(extras));
    if (records == nullptr) {
        error = fmt::format("{}: {}", file.string(), error);
    }
    return records;
}

// `state` and `entry` must belong together and be the ones in use, since whatever they do not name
// is removed from both folders. Pruning before the new state is stored would take away files that
// the old one still needs.
void CatalogueCache::Prune(const CurrentState& state, const EntryFile& entry) const
{
    std::set<std::string> kept;
    for (const ShardRef& shard : entry.shards) {
        kept.insert(shard.sha256);
    }
    std::error_code ec;
    for (std::filesystem::directory_iterator it(_folder / "shards", ec), end; !ec && it != end; it.increment(ec)) {
        // Compares bare file names with the entry's hashes, so leftovers under other names go as
        // well.
        if (kept.count(it->path().filename().string()) == 0) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
    ec.clear();
    const auto compact = CompactFile(state);
    for (std::filesystem::directory_iterator it(compact.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path() != compact) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

// Needs no network: everything comes from the cache folder. Besides reading, it may write, as a
// compact file that cannot be used is rebuilt and the state saved again.
std::optional<LoadedCatalogue> CatalogueCache::Load(const std::string& publicKeyHex, const CatalogueLimits& limits,
                                                    const ExtrasFor& extrasFor, std::string& error,
                                                    const std::set<std::string>* locales) const
{
    auto state = ReadCurrent(error);
    if (!state) {
        return std::nullopt;
    }
    std::string reason;
    // Verified over the exact stored bytes, and before they are parsed, so no unsigned entry
    // reaches ParseEntryFile.
    if (!engine::Ed25519::Verify(publicKeyHex, state->entryBytes, state->signatureHex, reason)) {
        error = fmt::format("{}: {}", (_folder / "current.json").string(), reason);
        return std::nullopt;
    }
    auto entry = ParseEntryFile(state->entryBytes, state->url, limits);
    if (!entry.value) {
        error = entry.error;
        return std::nullopt;
    }
    const RecordExtras extras = extrasFor ? extrasFor(*state) : RecordExtras{};
    LoadedCatalogue loaded;
    // The reason for a refused compact file goes to `remade` rather than `error`, because it does
    // not fail the load. It stays there to tell the caller that the file was rebuilt, and why.
    loaded.records = OpenCompact(*state, extras, loaded.remade);
    if (loaded.records == nullptr) {
        // WriteCompact updates the hash and size in `state`, and WriteCurrent saves them; the
        // second OpenCompact below checks against those new values. There is one rebuild only: if
        // that file does not open either, the load fails.
        if (!WriteCompact(*state, *entry.value, limits, error) || !WriteCurrent(*state, error)) {
            return std::nullopt;
        }
        loaded.records = OpenCompact(*state, extras, error);
        if (loaded.records == nullptr) {
            return std::nullopt;
        }
    } else {
        loaded.remade.clear();
    }
    // Strings are read from their shards on each load, since WriteCompact takes only the records.
    auto strings = ReadStrings(*entry.value, limits, locales, error);
    if (!strings) {
        return std::nullopt;
    }
    // Moved last, as the steps above still read both the state and the entry.
    loaded.state = std::move(*state);
    loaded.entry = std::move(*entry.value);
    loaded.strings = std::move(*strings);
    return loaded;
}

}  // namespace app::webcatalogue
