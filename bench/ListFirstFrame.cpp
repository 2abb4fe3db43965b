// A whole process that makes the list of labelled buttons and draws its
// first frame, then exits: what the list costs from start to first picture,
// and the peak memory it takes to get there. `list_first_frame N` builds N
// rows in code; `list_first_frame --scene-file FILE` loads a scene file that
// WriteListScene wrote.
#include "bench/BenchScenes.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    const bool fromFile = argc > 2 && std::string_view(argv[1]) == "--scene-file";
    const int rows = fromFile ? 0 : argc > 1 ? std::atoi(argv[1]) : 1000;
    if (!fromFile && (rows <= 0 || rows > 1'000'000)) {
        std::fprintf(stderr, "list_first_frame: the row count must be 1..1000000\n");
        return 2;
    }
    bench::BenchWorld world;
    if ((fromFile ? world.LoadList(argv[2]) : world.BuildList(rows)) == nullptr) {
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
