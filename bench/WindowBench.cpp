// Cost of the window's frames, as the window draws and shows them in a
// portrait window of the width given (540: 540x960): one frame of a page slide (the main page giving way to the
// settings page, and back) and an idle frame. The time is the process's CPU
// time, so that the display driver's own threads count too (a software GL
// driver rasterises on several); waiting for the next frame costs none.
// Needs a display: run under xvfb-run -a (-s "-screen 0 1280x2048x24" for
// the 1080x1920 window).
#include "app/pages/StackPages.h"
#include "bench/BenchScenes.h"
#include "engine/core/SceneRevision.h"
#include "engine/host/HostPlatform.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using bench::BenchWorld;

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The main scene in a window of its own, once the start-up page has given
// way to the main page and the window shows it.
class WindowWorld {
public:
    WindowWorld(benchmark::State& state, int width) : _world(width, width * 16 / 9)
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            state.SkipWithError("no DISPLAY: run under xvfb-run -a");
            return;
        }
        engine::PlatformOptions options;
        options.width = width;
        options.height = width * 16 / 9;
        options.hasSize = true;
        engine::WindowError error;
        _window = engine::CreateSdlWindowHost(options, error);
        if (_window == nullptr) {
            state.SkipWithError(("no window: " + error.message).c_str());
            return;
        }
        if (!_world.LoadScene("Main")) {
            state.SkipWithError("the main scene did not load");
            _window.reset();
            return;
        }
        for (int i = 0; i < 90; ++i) {
            Frame();
        }
        if (app::StackPages::Instance() == nullptr || app::StackPages::Instance()->Count() != 1) {
            state.SkipWithError("the main page did not open");
            _window.reset();
        }
    }

    bool IsOpen() const { return _window != nullptr; }

    // One turn of the window's loop; the CPU seconds it took.
    double Frame()
    {
        const double start = ProcessSeconds();
        _window->PumpEvents(_world.GetRuntime());
        _world.GetRuntime().Frame();
        _window->Present();
        return ProcessSeconds() - start;
    }

private:
    BenchWorld _world;
    std::unique_ptr<engine::HostPlatform> _window;
};

// Frames after a slide has ended (nothing changes) are not counted.
void WindowPageSlideFrame(benchmark::State& state)
{
    WindowWorld window(state, static_cast<int>(state.range(0)));
    if (!window.IsOpen()) {
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(bench::PageSlideFrame([&] { return window.Frame(); }));
    }
}

// A frame in which nothing changes: the window only waits for the next one.
void WindowIdleFrame(benchmark::State& state)
{
    WindowWorld window(state, static_cast<int>(state.range(0)));
    if (!window.IsOpen()) {
        return;
    }
    int changed = 0;
    for (auto _ : state) {
        const std::uint64_t before = engine::SceneRevision::Current();
        state.SetIterationTime(window.Frame());
        changed += engine::SceneRevision::Current() != before ? 1 : 0;
    }
    // Frames in which something did change after all (a banner's timer).
    state.counters["changed"] = changed;
}

}  // namespace

BENCHMARK(WindowPageSlideFrame)->Arg(540)->Arg(1080)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WindowIdleFrame)->Arg(540)->Arg(1080)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
