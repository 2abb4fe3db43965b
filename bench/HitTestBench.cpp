// What hit-testing costs in the list of N labelled buttons in a masked
// scroll view: one raycast at the screen's centre, and one frame of a finger
// dragging the list (the event system's raycast, the scroll, the layout and
// the redraw of what changed). Compare 1,000 rows with 10,000.
#include "bench/BenchScenes.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/ScrollRect.h"

#include <benchmark/benchmark.h>

namespace {

using bench::BenchWorld;

constexpr engine::Vector2 kCentre{540.0f, 960.0f};

void ListRaycast(benchmark::State& state)
{
    BenchWorld world;
    if (world.OpenList(static_cast<int>(state.range(0))) == nullptr) {
        state.SkipWithError("the list did not build");
        return;
    }
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = engine::Raycaster::RaycastAll(kCentre).size();
        benchmark::DoNotOptimize(hits);
    }
    if (hits == 0) {
        state.SkipWithError("nothing under the centre");
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}

// The finger goes down at the centre and moves 37 px a frame, up and down
// over 20 frames, so the list follows it back and forth.
void ListDragFrame(benchmark::State& state)
{
    BenchWorld world;
    if (world.OpenList(static_cast<int>(state.range(0))) == nullptr) {
        state.SkipWithError("the list did not build");
        return;
    }
    engine::InputState& input = world.GetRuntime().GetInput();
    input.QueuePointerDown(kCentre);
    world.GetRuntime().Frame();
    world.DrawChanged();
    engine::Vector2 at = kCentre;
    float step = 37.0f;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 20 == 0) {
            step = -step;
        }
        at.y += step;
        input.QueuePointerMove(at);
        world.GetRuntime().Frame();
        benchmark::DoNotOptimize(world.DrawChanged());
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(ListRaycast)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ListDragFrame)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
