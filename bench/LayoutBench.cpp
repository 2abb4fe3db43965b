// Cost of the end-of-frame layout pass on a canvas of lists: an idle frame,
// which must cost next to nothing whatever the size of the UI, and a frame
// in which one list item changes its preferred height.
#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystems.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

// Ten lists side by side on one canvas, each a fitted column of `items`
// rows; returns the rows' layout elements.
std::vector<LayoutElement*> BuildLists(int items)
{
    GameObject::Create("Camera").AddComponent<Camera>();
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<CanvasScaler>();
    canvas.AddComponent<Canvas>();
    std::vector<LayoutElement*> rows;
    for (int list = 0; list < 10; ++list) {
        GameObject& column = GameObject::Create("List " + std::to_string(list), &canvas);
        column.AddComponent<RectTransform>().SetSizeDelta({100.0f, 0.0f});
        column.AddComponent<VerticalLayoutGroup>().SetChildForceExpandHeight(false);
        column.AddComponent<ContentSizeFitter>().SetVerticalFit(FitMode::PreferredSize);
        for (int i = 0; i < items; ++i) {
            GameObject& row = GameObject::Create("Row " + std::to_string(i), &column);
            row.AddComponent<RectTransform>();
            auto& element = row.AddComponent<LayoutElement>();
            element.SetPreferredHeight(40.0f);
            rows.push_back(&element);
        }
    }
    return rows;
}

void IdleLayoutFrame(benchmark::State& state)
{
    Runtime runtime;
    RegisterUiTypes();
    InstallUiSystems(runtime);
    BuildLists(static_cast<int>(state.range(0)));
    runtime.RunFrames(2);
    for (auto _ : state) {
        runtime.Frame();
    }
    state.counters["rects"] = static_cast<double>(10 * state.range(0));
}

void OneRowChangesPerFrame(benchmark::State& state)
{
    Runtime runtime;
    RegisterUiTypes();
    InstallUiSystems(runtime);
    const std::vector<LayoutElement*> rows = BuildLists(static_cast<int>(state.range(0)));
    runtime.RunFrames(2);
    float height = 40.0f;
    for (auto _ : state) {
        height = height == 40.0f ? 60.0f : 40.0f;
        rows.front()->SetPreferredHeight(height);
        runtime.Frame();
    }
    state.counters["rects"] = static_cast<double>(10 * state.range(0));
}

}  // namespace

BENCHMARK(IdleLayoutFrame)->Arg(100)->Arg(1'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(OneRowChangesPerFrame)->Arg(100)->Arg(1'000)->Unit(benchmark::kMicrosecond);
