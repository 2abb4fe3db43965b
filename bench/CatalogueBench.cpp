// Cost of the mods page with a generated catalogue of N records (not the
// shipped one): building the page with its N buttons up to its first drawn
// frame, and one frame of the list scrolled under a finger.
#include "app/catalogue/ModsPage.h"
#include "app/pages/PageType.h"
#include "app/pages/StackPages.h"
#include "bench/BenchScenes.h"
#include "bench/GeneratedCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ResourceCache.h"
#include "engine/host/HostOptions.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

using bench::BenchWorld;
using bench::GeneratedCatalogue;
using bench::OpenMainPage;

// From the tap on the main page's button to the mods page's first drawn
// frame: the page with its N buttons is made, laid out and drawn.
void ModsPageOpen(benchmark::State& state)
{
    const GeneratedCatalogue catalogue(static_cast<int>(state.range(0)));
    BenchWorld world;
    app::StackPages* stack = OpenMainPage(world, catalogue);
    if (stack == nullptr) {
        state.SkipWithError("the main page did not open");
        return;
    }
    world.DrawFull();
    // The first open reads the record files; later ones find them loaded.
    double first = -1.0;
    double later = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        stack->PageShow(app::PageType::Mods);
        world.GetRuntime().Frame();
        benchmark::DoNotOptimize(world.DrawChanged());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (first < 0.0) {
            first = seconds;
        } else {
            later = std::max(later, seconds);
        }
        world.GetRuntime().RunFor(0.6);
        stack->PageHide();
        world.GetRuntime().RunFor(0.6);
        world.DrawChanged();
    }
    state.counters["records"] = static_cast<double>(state.range(0));
    state.counters["first_ms"] = first * 1000.0;
    state.counters["reopen_ms"] = later * 1000.0;
}

// The open mods page's list moves by 37 canvas units a frame, turning back
// at either end, and the screen is brought up to date.
void ModsPageScrollFrame(benchmark::State& state)
{
    const GeneratedCatalogue catalogue(static_cast<int>(state.range(0)));
    BenchWorld world;
    app::StackPages* stack = OpenMainPage(world, catalogue);
    auto* page = stack != nullptr ? stack->PageShow<app::ModsPage>(app::PageType::Mods) : nullptr;
    if (page == nullptr) {
        state.SkipWithError("the mods page did not open");
        return;
    }
    world.GetRuntime().RunFor(0.6);
    engine::GameObject* viewport = page->GetGameObject().Find("Viewport");
    auto* scroll = viewport != nullptr ? viewport->GetComponent<engine::ScrollRect>() : nullptr;
    if (scroll == nullptr || page->ShownRecords().size() != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("the mods page has no list of every record");
        return;
    }
    scroll->SetInertia(false);
    world.DrawFull();
    float step = 37.0f;
    for (auto _ : state) {
        const engine::Vector2 position = scroll->ContentPosition();
        if (position.y + step < 0.0f || scroll->VerticalNormalizedPosition() + 0.001f < 0.0f) {
            step = -step;
        }
        scroll->SetContentPosition({position.x, position.y + step});
        world.GetRuntime().Frame();
        benchmark::DoNotOptimize(world.DrawChanged());
    }
    state.counters["records"] = static_cast<double>(state.range(0));
}

// One keystroke in the search field of the open mods page, alternately
// typed and taken back ("sky" and "skyi"), up to the screen brought up to
// date: the list is filtered again and its rows bound anew. The folded
// texts are made by the first search, before the timing.
void ModsPageFilterKeystroke(benchmark::State& state)
{
    const GeneratedCatalogue catalogue(static_cast<int>(state.range(0)));
    BenchWorld world;
    app::StackPages* stack = OpenMainPage(world, catalogue);
    auto* page = stack != nullptr ? stack->PageShow<app::ModsPage>(app::PageType::Mods) : nullptr;
    engine::GameObject* field = page != nullptr ? page->GetGameObject().Find("Search") : nullptr;
    auto* search = field != nullptr ? field->GetComponent<engine::InputField>() : nullptr;
    if (search == nullptr) {
        state.SkipWithError("the mods page has no search field");
        return;
    }
    world.GetRuntime().RunFor(0.6);
    search->SetText("sky");
    world.GetRuntime().Frame();
    world.DrawFull();
    bool isLonger = false;
    for (auto _ : state) {
        isLonger = !isLonger;
        search->SetText(isLonger ? "skyi" : "sky");
        world.GetRuntime().Frame();
        benchmark::DoNotOptimize(world.DrawChanged());
    }
    state.counters["records"] = static_cast<double>(state.range(0));
    state.counters["shown"] = static_cast<double>(page->ShownRecords().size());
}

}  // namespace

BENCHMARK(ModsPageFilterKeystroke)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(ModsPageOpen)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ModsPageScrollFrame)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
