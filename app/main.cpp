// Addon Shelf: a catalogue of add-ons for the host game.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/TypeRegistry.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

void PrintUsage(std::FILE* out)
{
    std::fputs("usage: addonshelf [--help] [--version] [--frames N]\n"
               "  --frames N   run N frames of the (empty) scene headless, then exit (default 3)\n",
               out);
}

}  // namespace

int main(int argc, char** argv)
{
    int frames = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        }
        if (arg == "--version") {
            std::puts("addonshelf 0.1.0");
            return 0;
        }
        if (arg == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
            continue;
        }
        std::fprintf(stderr, "addonshelf: unknown option '%s'\n", argv[i]);
        PrintUsage(stderr);
        return 2;
    }

    engine::Log::AddSink(std::make_shared<engine::StderrLogSink>());
    engine::RegisterEngineTypes();
    engine::Runtime runtime;
    engine::GameObject::Create("Root");
    runtime.RunFrames(frames);
    engine::Log::InfoFormat("ran {} frames", frames);
    return 0;
}
