// A whole process that opens the mods page over a generated catalogue of N
// records (the first argument) and draws it, then prints its peak memory
// from the catalogue's load on: run it at 1,000 and at 100,000 records and
// compare the two.
#include "app/pages/PageType.h"
#include "app/pages/StackPages.h"
#include "bench/BenchScenes.h"
#include "bench/GeneratedCatalogue.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const int records = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (records <= 0 || records > 1'000'000) {
        std::fprintf(stderr, "mods_page_memory: the record count must be 1..1000000\n");
        return 2;
    }
    const bench::GeneratedCatalogue catalogue(records);
    // The peak counts from here: writing the catalogue is not the page's.
    std::ofstream("/proc/self/clear_refs") << "5";
    bench::BenchWorld world;
    app::StackPages* stack = bench::OpenMainPage(world, catalogue);
    if (stack == nullptr || stack->PageShow(app::PageType::Mods) == nullptr) {
        std::fprintf(stderr, "mods_page_memory: the mods page did not open\n");
        return 1;
    }
    world.GetRuntime().RunFor(0.6);
    if (world.DrawFull() <= 0) {
        return 1;
    }
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::printf("records %d %s\n", records, line.c_str());
        }
    }
    return 0;
}
