// Cost of drawing a full 1080x1920 page with the software renderer, and of
// an idle frame (nothing changed, so nothing is drawn).
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneRevision.h"
#include "engine/data/TypeRegistry.h"
#include "engine/host/HostOptions.h"
#include "engine/host/HostPlatform.h"
#include "engine/host/SceneLoader.h"
#include "engine/ui/UiSystems.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The gallery scene on a headless 1080x1920 screen.
class GalleryRun {
public:
    GalleryRun()
    {
        engine::RegisterEngineTypes();
        engine::RegisterUiTypes();
        engine::PlatformOptions options;
        std::string error;
        _host = engine::CreateHeadlessHost(options, error);
        _runtime = std::make_unique<engine::Runtime>();
        engine::InstallUiSystems(*_runtime);
        engine::HostOptions folders;
        engine::ResolveFolders(folders, {});
        _isLoaded = _host != nullptr && engine::SceneLoader::Load("Gallery", folders.contentDir, error);
        if (!_isLoaded) {
            engine::Log::ErrorFormat("benchmark set-up failed: {}", error);
        }
        _runtime->RunFrames(3);
    }

    bool IsLoaded() const { return _isLoaded; }
    engine::HostPlatform& Host() { return *_host; }
    engine::Runtime& GetRuntime() { return *_runtime; }

private:
    std::unique_ptr<engine::HostPlatform> _host;
    std::unique_ptr<engine::Runtime> _runtime;
    bool _isLoaded = false;
};

void FullRedrawSoftware1080x1920(benchmark::State& state)
{
    GalleryRun run;
    if (!run.IsLoaded()) {
        state.SkipWithError("the gallery did not load");
        return;
    }
    int drawn = 0;
    for (auto _ : state) {
        drawn = run.Host().DrawNow();
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["graphics"] = drawn;
}
BENCHMARK(FullRedrawSoftware1080x1920)->Unit(benchmark::kMillisecond);

void IdleFrame(benchmark::State& state)
{
    GalleryRun run;
    if (!run.IsLoaded()) {
        state.SkipWithError("the gallery did not load");
        return;
    }
    const std::uint64_t revision = engine::SceneRevision::Current();
    for (auto _ : state) {
        run.GetRuntime().Frame();
        run.Host().Present();
    }
    // An idle frame must not count as a visible change.
    if (engine::SceneRevision::Current() != revision) {
        state.SkipWithError("an idle frame changed the scene revision");
    }
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
