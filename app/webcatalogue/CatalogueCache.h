// The published catalogue kept in the data folder ("catalogue/"), so that
// the app shows the last good one at start and offline:
//     current.json        the entry file's bytes, its signature, the address
//                         it came from and the server's validators, in one
//                         file written whole - the one step that makes a
//                         new catalogue current
//     shards/<sha256>     every shard the current entry file names, each
//                         stored only after its size and hash checked out
//     incoming/           downloads in progress; a start removes leftovers
// Shards are immutable under their names, so a store never changes a file
// that the current catalogue reads: a process killed at any point leaves the
// old catalogue or the new one whole. File work only; any thread, one at a
// time.
#pragma once

#include "app/webcatalogue/CatalogueFormat.h"

#include <filesystem>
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
};

// A catalogue read back and checked, with what it was read from.
struct LoadedCatalogue {
    CurrentState state;
    EntryFile entry;
    CatalogueContent content;
};

class CatalogueCache {
public:
    explicit CatalogueCache(std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return _folder; }
    std::filesystem::path IncomingFolder() const { return _folder / "incoming"; }
    std::filesystem::path ShardFile(const std::string& sha256) const { return _folder / "shards" / sha256; }

    // Removes what an interrupted run left: downloads and temporary files.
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
    // The strings shards of `locales` alone.
    std::optional<CatalogueContent::Strings> ReadStrings(const EntryFile& entry, const CatalogueLimits& limits,
                                                         const std::set<std::string>& locales,
                                                         std::string& error) const;
    // Removes stored shards that `entry` does not name.
    void Prune(const EntryFile& entry) const;

    // The current catalogue, checked against the trusted key; nothing (with
    // `error`) when there is none or it does not check out.
    std::optional<LoadedCatalogue> Load(const std::string& publicKeyHex, const CatalogueLimits& limits,
                                        std::string& error, const std::set<std::string>* locales = nullptr) const;

private:
    std::filesystem::path _folder;
};

}  // namespace app::webcatalogue
