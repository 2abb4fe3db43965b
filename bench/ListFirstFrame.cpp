// A whole process that builds the list of N labelled buttons (the first
// argument) and draws its first frame, then exits: what the list costs from
// start to first picture, and the peak memory it takes to get there.
#include "bench/BenchScenes.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (rows <= 0 || rows > 1'000'000) {
        std::fprintf(stderr, "list_first_frame: the row count must be 1..1000000\n");
        return 2;
    }
    bench::BenchWorld world;
    if (world.BuildList(rows) == nullptr) {
        std::fprintf(stderr, "list_first_frame: the list did not build\n");
        return 1;
    }
    world.GetRuntime().Frame();
    if (world.DrawFull() <= 0) {
        return 1;
    }
    // The high-water mark of this process's own memory (the one a spawning
    // parent sees may include the parent's image before the exec).
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::printf("%s\n", line.c_str());
        }
    }
    return 0;
}
