// The bytes of a catalogue file: opened as the resources open one, then
// every record read (up to a bound) and the columns searched, filtered and
// ordered as the mods list does.
#include "fuzz/FuzzSupport.h"

#include "app/catalogue/CompactCatalogue.h"
#include "app/catalogue/ModsFilter.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Shared();
    // One file a process, removed when it ends.
    static const struct Scratch {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("addonshelf-fuzz-" + std::to_string(::getpid()) + ".shelfcat");
        ~Scratch()
        {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } scratch;
    const std::filesystem::path& file = scratch.path;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string error;
    const auto catalogue = app::CompactCatalogue::Open(file, "Fuzz.shelfcat", error);
    if (catalogue == nullptr) {
        if (error.empty()) {
            __builtin_trap();  // a refusal must say why
        }
        return 0;
    }
    for (std::size_t i = 0; i < std::min<std::size_t>(catalogue->Count(), 64); ++i) {
        catalogue->Record(i);
    }
    app::ModsFilter filter(catalogue->Columns());
    app::ModsFilterSettings settings;
    settings.showWorlds = true;
    settings.gameVersion = "4.3";
    for (const app::ModsOrder order : {app::ModsOrder::Catalogue, app::ModsOrder::Name, app::ModsOrder::Newest}) {
        settings.order = order;
        for (const std::uint32_t index : filter.Find("is", settings)) {
            if (index >= catalogue->Count()) {
                __builtin_trap();  // the filter names only records there are
            }
        }
    }
    filter.Versions();
    return 0;
}
