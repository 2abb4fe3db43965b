/*
 * Checks an on-disk picture cache in a temporary folder: what it removes to stay within its bound,
 * what a new run makes of the files it finds, and which pictures it refuses. Each stored picture
 * is 100 bytes, so a bound of 300 holds three of them. The tests open a cache, store through the
 * fixture, then compare the folder's real listing with the expected names, since the cache's own
 * counters alone would not show a file left behind.
 */
#include "app/webcatalogue/PictureCache.h"

#include "engine/platform/Sha256.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;
using app::webcatalogue::PictureCache;

// A picture of exactly 100 bytes whose content is `seed`.
std::string Picture(char seed)
{
    return std::string(100, seed);
}

// Names everything directly in the folder, subfolders included, so a stray entry shows up in a
// comparison. A folder that cannot be read gives an empty set instead of an exception.
std::set<std::string> Stored(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& file : fs::directory_iterator(folder, ec)) {
        names.insert(file.path().filename().string());
    }
    return names;
}

class PictureCacheTest : public testing::Test {
protected:
    // Stores the picture and gives its file's name.
    std::string Store(PictureCache& cache, char seed)
    {
        // The hash is taken from the same bytes that are stored, so the same seed gives the same
        // file name each time.
        const std::string sha = engine::Sha256::OfBytes(Picture(seed));
        std::string error;
        EXPECT_TRUE(cache.Store(sha, Picture(seed), 1000, "http://x/p.png", error)) << error;
        return sha + ".png";
    }
    // A SHA-256 is 64 hex digits, so this drops the ".png" that Store added.
    static std::string Sha(const std::string& file) { return file.substr(0, 64); }

    // Must stay declared before `folder`, whose initializer uses it.
    enginetest::TemporaryFolder temporary{"addonshelf-pictures"};
    fs::path folder = temporary / "pictures";
};

TEST_F(PictureCacheTest, StaysWithinItsBoundByRemovingTheLeastRecentlyUsed)
{
    PictureCache cache(folder, 300);
    cache.Open();
    const std::string a = Store(cache, 'a');
    const std::string b = Store(cache, 'b');
    const std::string c = Store(cache, 'c');
    EXPECT_EQ(cache.StoredBytes(), 300u);
    // Showing `a` again makes `b` the least recently used.
    ASSERT_EQ(cache.Find(Sha(a)), folder / a);
    // 300 + 100 bytes is over the bound of 300, so one picture has to go.
    const std::string d = Store(cache, 'd');
    EXPECT_EQ(Stored(folder), (std::set<std::string>{a, c, d}));
    EXPECT_EQ(cache.StoredBytes(), 300u);
    EXPECT_FALSE(cache.Find(Sha(b)).has_value());
    // The order of use is now c, a, d, so `c` goes next; `a` outlives it only because of the Find
    // above.
    const std::string e = Store(cache, 'e');
    EXPECT_EQ(Stored(folder), (std::set<std::string>{a, d, e}));
    EXPECT_EQ(cache.Count(), 3u);
}

TEST_F(PictureCacheTest, ANewRunKeepsTheOrderOfUseAndRemovesWhatIsNotAPicture)
{
    std::string a;
    std::string b;
    std::string c;
    {
        // The inner scope ends the first cache before the file times are changed and the folder is
        // opened again.
        PictureCache cache(folder, 1000);
        cache.Open();
        a = Store(cache, 'a');
        b = Store(cache, 'b');
        c = Store(cache, 'c');
    }
    // `b` was used last, `a` before it, `c` first.
    const auto now = fs::file_time_type::clock::now();
    // The times differ from the order of storing (a, b, c) on purpose: a cache that went by
    // anything but the files' times would keep the wrong two.
    fs::last_write_time(folder / c, now - std::chrono::hours(3));
    fs::last_write_time(folder / a, now - std::chrono::hours(2));
    fs::last_write_time(folder / b, now - std::chrono::hours(1));
    // Each stray entry breaks the naming in its own way: a suffix too many, no extension, a
    // foreign name, a folder. Each unnamed stream closes at the end of its statement, so the files
    // are complete before Open.
    std::ofstream(folder / (a + ".temp")) << "an interrupted write";
    std::ofstream(folder / Sha(a)) << "no extension";
    std::ofstream(folder / "notes.txt") << "not the cache's";
    fs::create_directory(folder / "sub");

    // A smaller bound on the next start: the oldest go first.
    PictureCache cache(folder, 200);
    cache.Open();
    // 300 bytes meet a bound of 200, so `c` is removed along with the strays.
    EXPECT_EQ(Stored(folder), (std::set<std::string>{a, b}));
    EXPECT_EQ(cache.StoredBytes(), 200u);
    const std::string d = Store(cache, 'd');
    EXPECT_EQ(Stored(folder), (std::set<std::string>{b, d}));
}

TEST_F(PictureCacheTest, RefusesAPictureThatDoesNotCheckOutAndStoresNothing)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::uint64_t maxBytes;
        const char* reason;
    };
    const std::string good = Picture('g');
    const std::string sha = engine::Sha256::OfBytes(good);
    // Each case is stored under the hash of `good`. The last one has 300 bytes, within its own
    // bound of 1000 but over the cache's 200; its hash differs too, so the expected reason also
    // fixes that the size is what gets reported.
    const Case cases[] = {
        {"hash differs", Picture('h'), 1000, "SHA-256 "},
        {"truncated", good.substr(0, 60), 1000, "SHA-256 "},
        {"over a picture's bound", good, 99, "100 bytes, over the bound of 99 bytes for a picture"},
        {"over the whole cache", good + good + good, 1000, "more than the whole picture cache holds (200 bytes)"},
    };
    PictureCache cache(folder, 200);
    cache.Open();
    // A picture already in place shows that a refused one pushes nothing out.
    const std::string kept = Store(cache, 'k');
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(cache.Store(sha, c.bytes, c.maxBytes, "http://x/pictures/p.png", error)) << c.name;
        EXPECT_NE(error.find("http://x/pictures/p.png: "), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(Stored(folder), (std::set<std::string>{kept})) << c.name;
        EXPECT_FALSE(cache.Find(sha).has_value()) << c.name;
    }
}

}  // namespace
