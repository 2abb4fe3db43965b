/*
 * Answers each accessor from the current entry of one file-wide stack of bindings. The scene and
 * time lookups return null when nothing is installed, while the reference accessors go through
 * ActiveBinding, which asserts.
 */
#include "engine/core/CoreContext.h"

#include "engine/core/Assert.h"
#include "engine/core/CurrentStack.h"

namespace engine {
namespace {
CurrentStack<const CoreContext::Binding> g_bindings;
}  // namespace

bool CoreContext::HasActive()
{
    return g_bindings.Current() != nullptr;
}

Scene* CoreContext::ActiveScene()
{
    const Binding* binding = g_bindings.Current();
    // Null can also mean that the current binding was installed without a scene.
    return binding != nullptr ? binding->scene : nullptr;
}

TimeState* CoreContext::ActiveTime()
{
    const Binding* binding = g_bindings.Current();
    return binding != nullptr ? binding->time : nullptr;
}

namespace {
const CoreContext::Binding& ActiveBinding()
{
    const CoreContext::Binding* binding = g_bindings.Current();
    // Compiled out when NDEBUG is set, so callers must make sure that a binding is installed, for
    // example by asking HasActive.
    ENGINE_ASSERT(binding != nullptr, "no engine runtime exists");
    return *binding;
}
}  // namespace

Scheduler& CoreContext::ActiveScheduler()
{
    return *ActiveBinding().scheduler;
}

InputState& CoreContext::ActiveInput()
{
    return *ActiveBinding().input;
}

TweenManager& CoreContext::ActiveTweens()
{
    return *ActiveBinding().tweens;
}

MainThreadExecutor& CoreContext::ActiveExecutor()
{
    return *ActiveBinding().executor;
}

OverlayArbiter& CoreContext::ActiveOverlays()
{
    return *ActiveBinding().overlays;
}

FrameLoop& CoreContext::ActiveLoop()
{
    return *ActiveBinding().loop;
}

void CoreContext::Install(const Binding* binding)
{
    g_bindings.Push(binding);
}

void CoreContext::Uninstall(const Binding* binding)
{
    // Expects the same pointer that was given to Install.
    g_bindings.Remove(binding);
}

}  // namespace engine
