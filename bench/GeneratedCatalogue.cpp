/*
 * Builds a temporary resources folder by copying the shipped one without its ModsData, then writes
 * a made-up catalogue into a fresh ModsData. The constructor does all the disk work and the
 * destructor deletes the folder, so the files live as long as the object. OpenMainPage points the
 * current resource cache at that folder before it loads the scene, so the object has to outlive
 * the world that reads from it.
 */
#include "bench/GeneratedCatalogue.h"

#include "app/catalogue/CompactCatalogue.h"
#include "app/pages/StackPages.h"
#include "bench/BenchScenes.h"
#include "engine/core/Log.h"
#include "engine/data/ResourceCache.h"
#include "engine/host/HostOptions.h"
#include "engine/ui/Sprite.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace bench {

namespace fs = std::filesystem;

GeneratedCatalogue::GeneratedCatalogue(int records) : _records(records)
{
    engine::HostOptions folders;
    engine::ResolveFolders(folders, {});
    const fs::path shipped = folders.contentDir / "Resources";
    // A folder of its own, so that benchmarks running side by side do not
    // share one.
    std::string pattern =
        (fs::temp_directory_path() / fmt::format("addonshelf-bench-catalogue-{}-XXXXXX", records)).string();
    // mkdtemp replaces the six trailing X characters in place, so the buffer must be writable and
    // holds the real folder name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "GeneratedCatalogue: cannot make a folder under %s\n", pattern.c_str());
        return;
    }
    _root = pattern;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(shipped, error)) {
        if (entry.path().filename() != "ModsData") {
            fs::copy(entry.path(), _root / entry.path().filename(), fs::copy_options::recursive, error);
        }
    }
    fs::create_directories(_root / "ModsData");
    static const char* const kIds[] = {"FurniturePlus", "SkyIslands",   "KnightsPack",  "MoreOres",
                                       "PixelRobots",   "FrozenCaves",  "DesertTemple", "FarmFriends",
                                       "PocketPets",    "ShadowNinjas", "MedievalTown", "CircuitHelpers"};
    static const app::ManualType kKinds[] = {app::ManualType::Mods, app::ManualType::World, app::ManualType::Skins};
    static const char* const kVersions[] = {"4.0,4.3", "5.0", ""};
    std::vector<std::shared_ptr<engine::Sprite>> icons;
    for (const char* id : kIds) {
        icons.push_back(std::make_shared<engine::Sprite>());
        icons.back()->SetResourcePath(fmt::format("Catalogue/Icons/{}", id));
    }
    app::CompactCatalogue::Writer writer;
    for (int i = 0; i < records; ++i) {
        const char* id = kIds[i % 12];
        app::ModData record;
        record.SetModName({{"Mods", fmt::format("{}.Name", id)}});
        record.SetDescription({{"Mods", fmt::format("{}.Description", id)}});
        record.SetModPath(fmt::format("Mods/R{}.bin", i));
        record.Version = kVersions[i % 3];
        record.Icon = icons[static_cast<std::size_t>(i % 12)];
        // The kind moves on once per block of 12 records, so a name meets all three kinds within
        // 36 records, while its version stays the same because 3 divides 12. Record 14 takes name
        // 2 (KnightsPack), version 2 and kind 1 (World).
        record.Kind = kKinds[(i / 12) % 3];
        record.SetId(fmt::format("R{}", i));
        record.Tags = {fmt::format("r{}", i), "generated"};
        // Both parts start at 1 and the day stops at 28, which every month has: record 30 gets
        // month 7 and day 3.
        record.Updated = fmt::format("2026-{:02}-{:02}", 1 + i % 12, 1 + i % 28);
        writer.Add(record);
    }
    std::string failure;
    if (!writer.Write(_root / "ModsData" / "ModsContainer.shelfcat", failure)) {
        std::fprintf(stderr, "GeneratedCatalogue: %s\n", failure.c_str());
    }
}

GeneratedCatalogue::~GeneratedCatalogue()
{
    // The error_code overload reports a failed removal without a filesystem exception leaving the
    // destructor.
    std::error_code error;
    fs::remove_all(_root, error);
}

app::StackPages* OpenMainPage(BenchWorld& world, const GeneratedCatalogue& catalogue)
{
    // A set-up that fails says why.
    static const bool hasSink = [] {
        // A static initialiser runs once per process, so opening the page again does not add a
        // second sink.
        engine::Log::AddSink(std::make_shared<engine::StderrLogSink>());
        return true;
    }();
    (void)hasSink;
    engine::ResourceCache::Current()->SetRoot(catalogue.Root());
    if (!world.LoadScene("Main")) {
        return nullptr;
    }
    world.GetRuntime().RunFor(1.5);
    return app::StackPages::Instance();
}

}  // namespace bench
