// The published catalogue's pictures kept on disk ("catalogue/pictures/"),
// each file named by the SHA-256 of its bytes ("<sha256>.png"), within a bound on their
// total size: storing one past the bound removes the least recently used
// ones first. A picture is stored only after its size and hash checked out,
// and through the app's one atomic write, so the folder never holds a
// picture that differs from its name. The order of use is the files'
// modification times, so that it outlives a run. File work only; one
// thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace app::webcatalogue {

class PictureCache {
public:
    PictureCache(std::filesystem::path folder, std::uint64_t boundBytes);

    const std::filesystem::path& Folder() const { return _folder; }
    std::uint64_t BoundBytes() const { return _boundBytes; }
    std::uint64_t StoredBytes() const { return _storedBytes; }
    std::size_t Count() const { return _entries.size(); }

    // Reads what is stored, once before anything else: removes interrupted
    // writes and files that are not named by a hash, then the least
    // recently used pictures past the bound.
    void Open();
    // The stored picture's file ("<sha256>.png"), counted as used now; nothing when it is
    // not stored.
    std::optional<std::filesystem::path> Find(const std::string& sha256);
    // Checks that `bytes` are at most `maxBytes` and hash to `sha256`, and
    // stores them; the error names `url` and what is wrong. A picture larger
    // than the whole bound is refused too.
    bool Store(const std::string& sha256, std::string_view bytes, std::uint64_t maxBytes, const std::string& url,
               std::string& error);

private:
    struct Entry {
        std::uint64_t size = 0;
        // Its place in `_order` (front: used last).
        std::list<std::string>::iterator place;
    };

    void Add(const std::string& sha256, std::uint64_t size);
    void Remove(const std::string& sha256);
    // Removes the least recently used pictures, sparing `keep`, until the
    // stored ones fit the bound.
    void Evict(const std::string& keep);
    void MarkUsed(const std::string& sha256);
    std::filesystem::path File(const std::string& sha256) const { return _folder / (sha256 + ".png"); }

    std::filesystem::path _folder;
    std::uint64_t _boundBytes;
    std::uint64_t _storedBytes = 0;
    std::unordered_map<std::string, Entry> _entries;
    std::list<std::string> _order;
};

}  // namespace app::webcatalogue
