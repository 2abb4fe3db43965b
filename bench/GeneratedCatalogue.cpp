#include "bench/GeneratedCatalogue.h"

#include "app/pages/StackPages.h"
#include "bench/BenchScenes.h"
#include "engine/core/Log.h"
#include "engine/data/ResourceCache.h"
#include "engine/host/HostOptions.h"

#include <fmt/format.h>

#include <fstream>
#include <string>
#include <system_error>

namespace bench {

namespace fs = std::filesystem;

GeneratedCatalogue::GeneratedCatalogue(int records) : _records(records)
{
    engine::HostOptions folders;
    engine::ResolveFolders(folders, {});
    const fs::path shipped = folders.contentDir / "Resources";
    // A content folder of its own: the resources with the generated
    // catalogue, and beside them the content's network profiles, which the
    // ads look up next to the resources.
    _folder = fs::temp_directory_path() / fmt::format("addonshelf-bench-catalogue-{}", records);
    _root = _folder / "Resources";
    std::error_code error;
    fs::remove_all(_folder, error);
    fs::create_directories(_root);
    fs::copy(folders.contentDir / "Simulation", _folder / "Simulation", fs::copy_options::recursive, error);
    for (const auto& entry : fs::directory_iterator(shipped, error)) {
        if (entry.path().filename() != "ModsData") {
            fs::copy(entry.path(), _root / entry.path().filename(), fs::copy_options::recursive, error);
        }
    }
    fs::create_directories(_root / "ModsData");
    static const char* const kIds[] = {"FurniturePlus", "SkyIslands",   "KnightsPack",  "MoreOres",
                                       "PixelRobots",   "FrozenCaves",  "DesertTemple", "FarmFriends",
                                       "PocketPets",    "ShadowNinjas", "MedievalTown", "CircuitHelpers"};
    static const char* const kKinds[] = {"Mods", "World", "Skins"};
    static const char* const kVersions[] = {"4.0,4.3", "5.0", ""};
    std::string list;
    list.reserve(static_cast<std::size_t>(records) * 20);
    for (int i = 0; i < records; ++i) {
        const char* id = kIds[i % 12];
        std::ofstream(_root / "ModsData" / fmt::format("R{}.json", i))
            << fmt::format(R"({{"type": "ModData", "_modName": {{"table": "Mods", "entry": "{0}.Name"}},
                "_descriptionMod": {{"table": "Mods", "entry": "{0}.Description"}}, "ModPath": "Mods/R{1}.bin",
                "Version": "{2}", "Icon": "Catalogue/Icons/{0}", "Screenshots": [], "Kind": "{3}",
                "Id": "R{1}", "Tags": ["r{1}", "generated"], "Updated": "2026-{4:02}-{5:02}"}})",
                           id, i, kVersions[i % 3], kKinds[(i / 12) % 3], 1 + i % 12, 1 + i % 28);
        list += fmt::format("{}\"ModsData/R{}\"", i == 0 ? "" : ", ", i);
    }
    std::ofstream(_root / "ModsData" / "ModsContainer.json")
        << R"({"type": "ModsContainer", "_modsData": [)" << list << "]}";
}

GeneratedCatalogue::~GeneratedCatalogue()
{
    std::error_code error;
    fs::remove_all(_folder, error);
}

app::StackPages* OpenMainPage(BenchWorld& world, const GeneratedCatalogue& catalogue)
{
    // A set-up that fails says why.
    static const bool hasSink = [] {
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
