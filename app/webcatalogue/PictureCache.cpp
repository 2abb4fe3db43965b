/*
 * Mirrors a folder of PNG files in memory: a map from SHA-256 to size and list position, a list in
 * order of use, and a running total of bytes. Open builds this index from the folder, Find and
 * Store keep it in step with the disk, and Evict trims it from the list's tail. The map's entries
 * hold iterators into the list, so both must change together, which is what Add, Remove and
 * MarkUsed are for.
 */
#include "app/webcatalogue/PictureCache.h"

#include "app/webcatalogue/CatalogueFormat.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Sha256.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace app::webcatalogue {

PictureCache::PictureCache(std::filesystem::path folder, std::uint64_t boundBytes)
    : _folder(std::move(folder)), _boundBytes(boundBytes)
{
}

void PictureCache::Open()
{
    struct Found {
        std::string sha256;
        std::uint64_t size = 0;
        std::filesystem::file_time_type usedAt;
    };
    std::vector<Found> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().stem().string();
        std::error_code status;
        // "<sha256>.png.temp" fails here because its extension is ".temp". Links are tested
        // separately, since is_regular_file follows them to their target.
        const bool isPicture = it->path().extension() == ".png" && IsSha256Hex(name) && it->is_regular_file(status) &&
                               !it->is_symlink(status);
        const auto size = isPicture ? it->file_size(status) : 0;
        const auto usedAt = isPicture ? it->last_write_time(status) : std::filesystem::file_time_type();
        // A picture whose size or time cannot be read is treated like a stray file. A folder that
        // is not empty stays, because remove does not delete one.
        if (!isPicture || status) {
            // An interrupted write ("<sha256>.png.temp") or something that is
            // not the cache's.
            std::filesystem::remove(it->path(), status);
            continue;
        }
        found.push_back({name, size, usedAt});
    }
    // Oldest first, because Add puts each picture at the front: the one used last is added last
    // and ends up there.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.usedAt < b.usedAt; });
    for (const Found& picture : found) {
        Add(picture.sha256, picture.size);
    }
    Evict({});
}

std::optional<std::filesystem::path> PictureCache::Find(const std::string& sha256)
{
    if (!_entries.contains(sha256)) {
        return std::nullopt;
    }
    MarkUsed(sha256);
    return File(sha256);
}

bool PictureCache::Store(const std::string& sha256, std::string_view bytes, std::uint64_t maxBytes,
                         const std::string& url, std::string& error)
{
    if (bytes.size() > maxBytes) {
        error = fmt::format("{}: {} bytes, over the bound of {} for a picture", url, bytes.size(),
                            engine::FileSystem::SizeText(maxBytes));
        return false;
    }
    // Evict spares the picture just stored, so one larger than the bound would keep the cache over
    // it.
    if (bytes.size() > _boundBytes) {
        error = fmt::format("{}: {} bytes, more than the whole picture cache holds ({})", url, bytes.size(),
                            engine::FileSystem::SizeText(_boundBytes));
        return false;
    }
    const std::string sha = engine::Sha256::OfBytes(bytes);
    if (sha != sha256) {
        error = fmt::format("{}: SHA-256 {} where its name says {}", url, sha, sha256);
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    std::string written;
    if (!engine::WriteFileAtomically(File(sha256), bytes, written)) {
        error = fmt::format("{}: cannot store it in {} ({})", url, _folder.string(), written);
        return false;
    }
    // Storing a picture again must first drop its old entry: a 100-byte picture stored twice
    // counts as 100 bytes, not 200.
    Remove(sha256);
    Add(sha256, bytes.size());
    Evict(sha256);
    return true;
}

// The hash must not be in the index yet; otherwise its old list node would stay behind and its
// size would count twice.
void PictureCache::Add(const std::string& sha256, std::uint64_t size)
{
    _order.push_front(sha256);
    _entries[sha256] = Entry{size, _order.begin()};
    _storedBytes += size;
}

void PictureCache::Remove(const std::string& sha256)
{
    const auto found = _entries.find(sha256);
    if (found == _entries.end()) {
        return;
    }
    _storedBytes -= found->second.size;
    _order.erase(found->second.place);
    _entries.erase(found);
}

void PictureCache::Evict(const std::string& keep)
{
    // With a bound of 100 and 30, 50 and 40 bytes from front to back, the total is 120; dropping
    // the 40 at the back leaves 80 and the loop ends.
    while (_storedBytes > _boundBytes && !_order.empty()) {
        // A copy, because Remove erases the list node this string lives in.
        const std::string oldest = _order.back();
        if (oldest == keep) {
            break;
        }
        std::error_code ec;
        std::filesystem::remove(File(oldest), ec);
        if (ec) {
            engine::Log::ErrorFormat("picture cache: cannot remove {} ({})", File(oldest).string(), ec.message());
        }
        // Dropped from the index even if the file could not be deleted, so the loop comes to an
        // end; the next Open finds the file again.
        Remove(oldest);
    }
}

// The hash must be in the index, or at() throws. The file's time is written on a best-effort
// basis: if that fails, only the order after a restart suffers.
void PictureCache::MarkUsed(const std::string& sha256)
{
    Entry& entry = _entries.at(sha256);
    _order.splice(_order.begin(), _order, entry.place);
    entry.place = _order.begin();
    std::error_code ignored;
    std::filesystem::last_write_time(File(sha256), std::filesystem::file_time_type::clock::now(), ignored);
}

}  // namespace app::webcatalogue
