// The published catalogue kept in the data folder ("catalogue/"), so that
// the app shows the last good one at start and offline:
//     current.json        the entry file's bytes, its signature, the address
//                         it came from, the server's validators and the size
//                         and SHA-256 of the compact file, in one file
//                         written whole - the one step that makes a new
//                         catalogue current
//     shards/<sha256>     every shard the current entry file names, each
//                         stored only after its size and hash checked out
//     compact/<sha256 of the entry file>.shelfcat
//                         the records of those shards as one compact
//                         catalogue file (see CompactCatalogue): what a
//                         start opens instead of reading every shard
//     incoming/           downloads in progress; a start removes leftovers
// Shards are immutable under their names, and a compact file is written
// whole before current.json names it, so a store never changes a file that
// the current catalogue reads: a process killed at any point leaves the old
// catalogue or the new one whole. File work only; any thread, one at a time.
#pragma once

#include "app/catalogue/CompactCatalogue.h"
#include "app/webcatalogue/CatalogueFormat.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace app::webcatalogue {

struct CurrentState {
    std::string url;
    std::string entryBytes;
    std::string signatureHex;
    std::string etag;
    std::string lastModified;
    // The compact file made from the shards; empty when none was made.
    std::string compactSha256;
    std::uint64_t compactSize = 0;
};

// A catalogue read back and checked, with what it was read from: its
// records (the compact file, opened) and the texts of the locales asked for.
struct LoadedCatalogue {
    CurrentState state;
    EntryFile entry;
    std::shared_ptr<const CompactCatalogue> records;
    CatalogueContent::Strings strings;
    // Why the compact file was made again from the shards while it was
    // read (a cache from before compact files, a file lost or damaged);
    // empty when it opened as it was.
    std::string remade;
};

class CatalogueCache {
public:
    explicit CatalogueCache(std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return _folder; }
    std::filesystem::path IncomingFolder() const { return _folder / "incoming"; }
    std::filesystem::path ShardFile(const std::string& sha256) const { return _folder / "shards" / sha256; }
    // The compact file of the catalogue whose entry file `state` holds.
    std::filesystem::path CompactFile(const CurrentState& state) const;

    // Removes what an interrupted run left: downloads, temporary files, and
    // a compact file written whole for an update that was killed before the
    // cache's state named it.
    void RemoveLeftovers() const;

    std::optional<CurrentState> ReadCurrent(std::string& error) const;
    bool WriteCurrent(const CurrentState& state, std::string& error) const;

    // Whether the shard is stored whole (by size; its hash was checked when
    // it was stored and is checked again when it is read).
    bool HasShard(const ShardRef& shard) const;
    // Checks a downloaded file's size and SHA-256 against the entry file
    // and moves it into the store; the download is gone either way. The
    // error names `url` and what differs.
    bool StoreShard(const ShardRef& shard, const std::filesystem::path& download, const std::string& url,
                    std::string& error) const;
    // Reads the shards of `entry` (checking each one's hash again) into one
    // catalogue: every records shard, and the strings shards of `locales`
    // (lowercase codes), or of every locale when that is null.
    std::optional<CatalogueContent> ReadContent(const EntryFile& entry, const CatalogueLimits& limits,
                                                std::string& error,
                                                const std::set<std::string>* locales = nullptr) const;
    // The strings shards of `locales` alone (of every locale when null).
    std::optional<CatalogueContent::Strings> ReadStrings(const EntryFile& entry, const CatalogueLimits& limits,
                                                         const std::set<std::string>* locales,
                                                         std::string& error) const;
    // Writes the records of `entry`'s records shards (each one's hash
    // checked again) into the compact file of `state`, whole, and notes its
    // size and SHA-256 in `state`. A record the file cannot hold fails it.
    bool WriteCompact(CurrentState& state, const EntryFile& entry, const CatalogueLimits& limits,
                      std::string& error) const;
    // The compact file of `state`, checked against the size and SHA-256
    // noted there and opened with the binding of `extras` (for the
    // pictures beside each record's fields); null (with `error`) when it is
    // missing or does not check out.
    std::shared_ptr<const CompactCatalogue> OpenCompact(const CurrentState& state, RecordExtras extras,
                                                        std::string& error) const;
    // Removes stored shards that `entry` does not name, and compact files
    // other than that of `state`.
    void Prune(const CurrentState& state, const EntryFile& entry) const;

    // The current catalogue, checked against the trusted key, its records
    // opened with the extras `extrasFor` gives for it (none when empty) and
    // the texts of `locales` (lowercase codes; of every locale when null)
    // read; nothing (with `error`) when there is none or it does not check
    // out. A compact file that is missing or does not check out is made
    // again from the shards (see `remade`).
    using ExtrasFor = std::function<RecordExtras(const CurrentState& state)>;
    std::optional<LoadedCatalogue> Load(const std::string& publicKeyHex, const CatalogueLimits& limits,
                                        const ExtrasFor& extrasFor, std::string& error,
                                        const std::set<std::string>* locales = nullptr) const;

private:
    std::filesystem::path _folder;
};

}  // namespace app::webcatalogue
