// Cost of one frame of the loop on scenes of different shapes: many idle
// objects (a transform and a component without per-frame hooks), which must
// cost next to nothing, and components that do have an Update.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Has data and creation hooks but no per-frame hook: after its first frame
// it is on no per-frame list.
class Idle : public engine::Component {
public:
    int value = 0;

protected:
    void Awake() override { value = 1; }
};

class Ticking : public engine::Component {
public:
    float total = 0.0f;

protected:
    void Update() override { total += engine::Time::DeltaTime(); }
};

template <class T>
void BuildScene(int count)
{
    engine::GameObject& root = engine::GameObject::Create("Root");
    for (int i = 0; i < count; ++i) {
        engine::GameObject& object = engine::GameObject::Create("Object " + std::to_string(i), &root);
        object.GetTransform().SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
        object.AddComponent<T>();
    }
}

template <class T>
void FrameOfScene(benchmark::State& state)
{
    engine::Runtime runtime;
    BuildScene<T>(static_cast<int>(state.range(0)));
    runtime.RunFrames(2);  // Start, and the drop of the unneeded hooks
    for (auto _ : state) {
        runtime.Frame();
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}

void IdleObjects(benchmark::State& state)
{
    FrameOfScene<Idle>(state);
}
void UpdatingComponents(benchmark::State& state)
{
    FrameOfScene<Ticking>(state);
}

void EmptyScene(benchmark::State& state)
{
    engine::Runtime runtime;
    for (auto _ : state) {
        runtime.Frame();
    }
}

}  // namespace

BENCHMARK(EmptyScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(IdleObjects)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdatingComponents)->Arg(1'000)->Unit(benchmark::kMicrosecond);
