// The published catalogue at scale: a generated catalogue of 100,000 records
// in 6 locales, served by nginx on 127.0.0.1. Prints the figures of a full
// first update (fetch, check, parse, swap), the longest main-thread step
// during it, a 304 revalidation end to end, a warm start from the cache (to
// the first frame, and to the swap with the longest main-thread step on the
// way) and the memory the records take after the first update and after the
// warm start, above a run with the shipped catalogue read.
// Run: build/default/bench/web_catalogue_bench [RECORDS]
#include "app/AppTypes.h"
#include "app/catalogue/ModsContainer.h"
#include "app/webcatalogue/WebCatalogue.h"
#include "engine/data/ResourceCache.h"
#include "engine/host/sdl/SdlImageDecoder.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Ed25519.h"
#include "engine/platform/Sha256.h"
#include "engine/ui/ImageDecoder.h"
#include "engine/ui/UiSystems.h"
#include "support/CatalogueTestKey.h"
#include "support/NginxServer.h"
#include "support/TemporaryFolder.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace wc = app::webcatalogue;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kPerShard = 4000;
const char* const kLocales[] = {"en", "de", "fr", "es", "pl", "uk"};

double Ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double ResidentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Writes a signed catalogue of `count` records into `site`.
void Generate(const fs::path& site, std::size_t count, std::int64_t version)
{
    wc::EntryFile entry;
    entry.version = version;
    entry.expires = static_cast<std::int64_t>(std::time(nullptr)) + 30 * 24 * 3600;
    entry.expiresText = wc::FormatUtcTime(entry.expires);
    entry.locales.assign(std::begin(kLocales), std::end(kLocales));
    const std::string picture = engine::Sha256::OfBytes("picture");
    const std::string file = engine::Sha256::OfBytes("file");
    auto store = [&](wc::ShardKind kind, const std::string& locale, const std::string& bytes) {
        const std::string sha = engine::Sha256::OfBytes(bytes);
        const std::string path = "shards/" + sha + ".json";
        Write(site / path, bytes);
        entry.shards.push_back(wc::ShardRef{kind, locale, path, bytes.size(), sha});
    };
    for (std::size_t start = 0; start < count; start += kPerShard) {
        const std::size_t end = std::min(count, start + kPerShard);
        nlohmann::json records = nlohmann::json::array();
        for (std::size_t i = start; i < end; ++i) {
            const std::string id = fmt::format("Generated{:06}", i);
            records.push_back(
                {{"Id", id},
                 {"_modName", {{"table", "Mods"}, {"entry", id + ".Name"}}},
                 {"_descriptionMod", {{"table", "Mods"}, {"entry", id + ".Description"}}},
                 {"ModPath", "Mods/" + id + ".shelfmod"},
                 {"IsShowRewardAdAfterOpenMod", false},
                 {"Version", "4.0, 4.1, 4.3"},
                 {"Kind", "Mods"},
                 {"Tags", {"generated", "bench"}},
                 {"Updated", "2026-06-10"},
                 {"Revision", 1},
                 {"FileUrl", "files/" + file + ".shelfmod"},
                 {"FileSize", 123456},
                 {"FileSha256", file},
                 {"IconPicture", "pictures/" + picture + ".png"},
                 {"ScreenshotPictures", {"pictures/" + picture + ".png", "pictures/" + picture + ".png"}}});
        }
        store(wc::ShardKind::Records, {}, nlohmann::json{{"records", records}}.dump());
        for (const char* locale : kLocales) {
            nlohmann::json entries = nlohmann::json::object();
            for (std::size_t i = start; i < end; ++i) {
                const std::string id = fmt::format("Generated{:06}", i);
                entries[id + ".Name"] = fmt::format("Generated mod {} ({})", i, locale);
                entries[id + ".Description"] = fmt::format(
                    "A generated record number {} for the {} table: blocks, tools and a small world to explore, "
                    "with enough words to weigh what a real description weighs.",
                    i, locale);
            }
            store(wc::ShardKind::Strings, locale, nlohmann::json{{"entries", entries}}.dump());
        }
    }
    const std::string bytes = wc::WriteEntryFile(entry);
    std::string error;
    Write(site / "catalogue.json", bytes);
    Write(site / "catalogue.json.sig",
          engine::Ed25519::Sign(apptest::kTestCataloguePrivateKeyPem, bytes, error).value_or("") + "\n");
}

// The calling thread's CPU time: on a loaded machine a step's wall time
// also counts the time others had the core.
double CpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Longest {
    double wallMs = 0;
    double cpuMs = 0;

    // One frame's catalogue step, measured.
    void Step(wc::WebCatalogue& catalogue)
    {
        const auto start = Clock::now();
        const double cpu = CpuMs();
        catalogue.Update(0.0);
        cpuMs = std::max(cpuMs, CpuMs() - cpu);
        wallMs = std::max(wallMs, Ms(Clock::now() - start));
    }
};

struct Run {
    Clock::duration total{};
    Longest longest;
};

// Steps the catalogue as a frame loop would until one more check is over.
Run Check(wc::WebCatalogue& catalogue)
{
    Run run;
    const int before = catalogue.FinishedChecks();
    catalogue.RequestCheck();
    const auto start = Clock::now();
    while (catalogue.FinishedChecks() == before && Clock::now() - start < std::chrono::seconds(300)) {
        run.longest.Step(catalogue);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    run.total = Clock::now() - start;
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::size_t count = argc > 1 ? static_cast<std::size_t>(std::strtoull(argv[1], nullptr, 10)) : 100000;
    if (!enginetest::NginxServer::IsInstalled()) {
        std::fprintf(stderr, "web_catalogue_bench: nginx is not installed\n");
        return 2;
    }
    engine::RegisterUiTypes();
    app::RegisterAppTypes();
    // The shipped records and their pictures, decoded, as a run shows them.
    engine::ImageDecoder::Install(std::make_unique<engine::SdlImageDecoder>());
    enginetest::TemporaryFolder folder("addonshelf-bench");
    engine::ResourceCache resources(fs::path(ADDONSHELF_CONTENT_DIR) / "Resources");
    // The app's tables, which the published texts replace, as in a run.
    engine::Localization localization(
        engine::LocalizationSettings{fs::path(ADDONSHELF_CONTENT_DIR) / "Localization", folder / "locale", "en", {}});
    localization.Initialize();
    const auto shipped = engine::Resources::Load<app::ModsContainer>(app::ModsContainer::kResourcePath);
    const std::size_t shippedCount = shipped != nullptr ? shipped->Records()->Count() : 0;
    const double shippedMiB = ResidentMiB();

    const auto generateStart = Clock::now();
    Generate(folder / "site", count, 1);
    std::printf("generated %zu records in 6 locales in %.0f ms\n", count, Ms(Clock::now() - generateStart));
    enginetest::NginxServer server(folder / "site");
    if (!server.IsRunning()) {
        std::fprintf(stderr, "web_catalogue_bench: %s\n", server.Error().c_str());
        return 1;
    }
    wc::WebCatalogueOptions options;
    options.dataFolder = folder / "data";
    options.resourcesFolder = resources.Root();
    options.url = server.Url("/catalogue.json");
    options.publicKeyHex = apptest::kTestCataloguePublicKeyHex;
    {
        wc::WebCatalogue catalogue(options);
        const Run first = Check(catalogue);
        std::printf("full first update: %.0f ms (version %lld, %s); longest main-thread step %.2f ms (CPU %.2f ms)\n",
                    Ms(first.total), static_cast<long long>(catalogue.ShownVersion()),
                    catalogue.LastFailure().empty() ? "ok" : catalogue.LastFailure().c_str(), first.longest.wallMs,
                    first.longest.cpuMs);
        std::printf(
            "memory: %.0f MiB resident with %zu records, %.0f MiB before (%zu shipped records read) (+%.0f MiB)\n",
            ResidentMiB(), count, shippedMiB, shippedCount, ResidentMiB() - shippedMiB);
        double best = 1e9;
        double worst = 0;
        for (int i = 0; i < 20; ++i) {
            const double ms = Ms(Check(catalogue).total);
            best = std::min(best, ms);
            worst = std::max(worst, ms);
        }
        std::printf("304 revalidation end to end: best %.2f ms, worst %.2f ms of 20\n", best, worst);
        // A new version with the same records: the shards are all in the
        // cache, and 100,000 records replace 100,000 shown.
        Generate(folder / "site", count, 2);
        const Run second = Check(catalogue);
        std::printf(
            "second update, every record replaced: %.0f ms (version %lld); longest main-thread step %.2f ms "
            "(CPU %.2f ms)\n",
            Ms(second.total), static_cast<long long>(catalogue.ShownVersion()), second.longest.wallMs,
            second.longest.cpuMs);
    }
    // A new start: the first frame waits for nothing; the cache, read and
    // checked on the worker, swaps in on a later frame.
    resources.Clear();
    options.url.clear();
    const auto warmStart = Clock::now();
    wc::WebCatalogue warm(options);
    warm.LoadCached();
    const auto firstFrame = Clock::now() - warmStart;
    Longest longest;
    while (warm.IsLoading() && Clock::now() - warmStart < std::chrono::seconds(300)) {
        longest.Step(warm);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::printf(
        "warm start from the cache: %.2f ms to the first frame, %.0f ms to the catalogue swapped in "
        "(version %lld); longest main-thread step %.2f ms (CPU %.2f ms)\n",
        Ms(firstFrame), Ms(Clock::now() - warmStart), static_cast<long long>(warm.ShownVersion()), longest.wallMs,
        longest.cpuMs);
    // What the replaced catalogue left is freed on the worker: a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::printf("memory after the warm start: %.0f MiB resident (+%.0f MiB)\n", ResidentMiB(),
                ResidentMiB() - shippedMiB);
    return 0;
}
