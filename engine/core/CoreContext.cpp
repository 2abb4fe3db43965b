#include "engine/core/CoreContext.h"

#include "engine/core/CurrentStack.h"

namespace engine {
namespace {
CurrentStack<const CoreContext::Binding> g_bindings;
}  // namespace

Scene* CoreContext::ActiveScene()
{
    const Binding* binding = g_bindings.Current();
    return binding != nullptr ? binding->scene : nullptr;
}

TimeState* CoreContext::ActiveTime()
{
    const Binding* binding = g_bindings.Current();
    return binding != nullptr ? binding->time : nullptr;
}

void CoreContext::Install(const Binding* binding)
{
    g_bindings.Push(binding);
}

void CoreContext::Uninstall(const Binding* binding)
{
    g_bindings.Remove(binding);
}

}  // namespace engine
