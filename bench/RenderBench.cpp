// Cost of drawing the full 1080x1920 gallery page with the software
// renderer (images, cached text, the scrolling list), and of an idle frame
// (nothing changed, so nothing is drawn).
#include "engine/core/Log.h"
#include "engine/core/SceneRevision.h"
#include "engine/data/ResourceCache.h"
#include "engine/data/TypeRegistry.h"
#include "engine/host/GalleryControls.h"
#include "engine/host/HostOptions.h"
#include "engine/host/HostPlatform.h"
#include "engine/host/SceneLoader.h"
#include "engine/host/sdl/SdlFontBackend.h"
#include "engine/host/sdl/SdlImageDecoder.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontBackend.h"
#include "engine/ui/ImageDecoder.h"
#include "engine/ui/UiSystems.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The gallery scene on a headless 1080x1920 screen.
class GalleryRun {
public:
    // Sets up what the scene relies on before loading it: types, decoder, font backend, default
    // font, host, runtime and resource cache. A failure does not throw; it is logged and left for
    // the caller to find through IsLoaded().
    GalleryRun()
    {
        engine::RegisterEngineTypes();
        engine::RegisterUiTypes();
        engine::RegisterHostTypes();
        engine::ImageDecoder::Install(std::make_unique<engine::SdlImageDecoder>());
        engine::FontBackend::Install(std::make_unique<engine::SdlFontBackend>());
        engine::Font::SetDefault(engine::Font::FromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
        engine::PlatformOptions options;
        std::string error;
        _host = engine::CreateHeadlessHost(options, error);
        _runtime = std::make_unique<engine::Runtime>();
        engine::InstallUiSystems(*_runtime);
        engine::HostOptions folders;
        engine::ResolveFolders(folders, {});
        _resources = std::make_unique<engine::ResourceCache>(folders.contentDir / "Resources");
        // The host is tested first, so when it is null Load is not called and the error text still
        // tells why the host could not be made.
        _isLoaded = _host != nullptr && engine::SceneLoader::Load("Gallery", folders.contentDir, error);
        if (!_isLoaded) {
            engine::Log::ErrorFormat("benchmark set-up failed: {}", error);
        }
        // These frames run before a benchmark starts its timed loop, which keeps the scene's
        // first-frame work out of the measurement.
        _runtime->RunFrames(3);
    }
    // Members are destroyed only after this body ends, so the cache and the runtime are reset by
    // hand to go while the font backend and the decoder are still installed. The host goes last,
    // as the first member declared.
    ~GalleryRun()
    {
        _resources.reset();
        _runtime.reset();
        engine::Font::SetDefault(nullptr);
        engine::FontBackend::Install(nullptr);
        engine::ImageDecoder::Install(nullptr);
    }
    // The decoder, font backend and default font are installed through static calls and cleared by
    // the destructor, so two runs alive at once would disturb each other.
    GalleryRun(const GalleryRun&) = delete;
    GalleryRun& operator=(const GalleryRun&) = delete;

    bool IsLoaded() const { return _isLoaded; }
    // Call this only when IsLoaded() is true, as the host pointer may be null otherwise; both
    // benchmarks check first.
    engine::HostPlatform& Host() { return *_host; }
    engine::Runtime& GetRuntime() { return *_runtime; }

private:
    std::unique_ptr<engine::HostPlatform> _host;
    std::unique_ptr<engine::Runtime> _runtime;
    std::unique_ptr<engine::ResourceCache> _resources;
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
        // No runtime frame runs in this loop, so the time is that of drawing alone. The last
        // call's result becomes the counter.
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
    // Taken after the set-up frames, so that only changes made by the timed frames can alter it.
    const std::uint64_t revision = engine::SceneRevision::Current();
    for (auto _ : state) {
        run.GetRuntime().Frame();
        run.Host().Present();
    }
    // An idle frame must not count as a visible change.
    if (engine::SceneRevision::Current() != revision) {
        // Raised after the loop, this makes the benchmark report an error in place of a time that
        // would not be an idle frame's.
        state.SkipWithError("an idle frame changed the scene revision");
    }
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
