// Cost of drawing with the software renderer at 1080x1920: the app's main
// page (a full redraw, a redraw after one button's tint changed, a frame of
// a page slide) and a list of N labelled buttons in a masked scroll view
// (one scroll frame, one idle frame).
#include "app/pages/StackPages.h"
#include "bench/BenchScenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneRevision.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using bench::BenchWorld;

// The main scene once the start-up page has given way to the main page.
bool OpenMainPage(BenchWorld& world)
{
    if (!world.LoadScene("Main")) {
        return false;
    }
    world.GetRuntime().RunFor(1.5);
    return app::StackPages::Instance() != nullptr && app::StackPages::Instance()->Count() == 1;
}

void MainPageFullRedraw(benchmark::State& state)
{
    BenchWorld world;
    if (!OpenMainPage(world)) {
        state.SkipWithError("the main page did not open");
        return;
    }
    int drawn = 0;
    for (auto _ : state) {
        drawn = world.DrawFull();
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["graphics"] = drawn;
}

// What a press costs: one button's tint changes, the frame runs and the
// screen is brought up to date.
void MainPageButtonTint(benchmark::State& state)
{
    BenchWorld world;
    engine::GameObject* button = nullptr;
    if (OpenMainPage(world)) {
        for (engine::GameObject* object : world.GetRuntime().GetScene().AllObjects()) {
            if (object->Name() == "Settings") {
                button = object;
            }
        }
    }
    engine::Graphic* graphic = button != nullptr ? button->GetComponent<engine::Graphic>() : nullptr;
    if (graphic == nullptr) {
        state.SkipWithError("no settings button on the main page");
        return;
    }
    world.DrawFull();
    const engine::Color normal = graphic->GetColor();
    const engine::Color pressed = normal * engine::Color{0.76f, 0.8f, 0.84f, 1.0f};
    bool isPressed = false;
    for (auto _ : state) {
        isPressed = !isPressed;
        graphic->SetColor(isPressed ? pressed : normal);
        world.GetRuntime().Frame();
        benchmark::DoNotOptimize(world.DrawChanged());
    }
}

// One frame of the main page sliding out and the settings page sliding in
// (or back): the frame and the redraw. Frames after a slide has ended are
// not counted.
void PageSlideFrame(benchmark::State& state)
{
    BenchWorld world;
    if (!OpenMainPage(world)) {
        state.SkipWithError("the main page did not open");
        return;
    }
    world.DrawFull();
    for (auto _ : state) {
        state.SetIterationTime(bench::PageSlideFrame([&] {
            const auto start = std::chrono::steady_clock::now();
            world.GetRuntime().Frame();
            world.DrawChanged();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }));
    }
}

// The list moves by 37 canvas units a frame, as under a dragging finger,
// turning back at either end.
void ListScrollFrame(benchmark::State& state)
{
    BenchWorld world;
    engine::ScrollRect* scroll = world.OpenList(static_cast<int>(state.range(0)));
    if (scroll == nullptr) {
        state.SkipWithError("the list did not build");
        return;
    }
    float step = 37.0f;
    for (auto _ : state) {
        engine::Vector2 position = scroll->ContentPosition();
        if (position.y + step < 0.0f || scroll->VerticalNormalizedPosition() + 0.001f < 0.0f) {
            step = -step;
        }
        scroll->SetContentPosition({position.x, position.y + step});
        world.GetRuntime().Frame();
        benchmark::DoNotOptimize(world.DrawChanged());
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}

void ListIdleFrame(benchmark::State& state)
{
    BenchWorld world;
    if (world.OpenList(static_cast<int>(state.range(0))) == nullptr) {
        state.SkipWithError("the list did not build");
        return;
    }
    world.GetRuntime().RunFrames(3);
    world.DrawChanged();
    const std::uint64_t revision = engine::SceneRevision::Current();
    for (auto _ : state) {
        world.GetRuntime().Frame();
        benchmark::DoNotOptimize(world.DrawChanged());
    }
    if (engine::SceneRevision::Current() != revision) {
        state.SkipWithError("an idle frame changed the scene revision");
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(MainPageFullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(MainPageButtonTint)->Unit(benchmark::kMillisecond);
BENCHMARK(PageSlideFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ListScrollFrame)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(ListIdleFrame)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);
