#include "engine/core/CoreContext.h"

namespace engine {
namespace {
CoreContext::Binding g_binding;
}  // namespace

Scene* CoreContext::ActiveScene()
{
    return g_binding.scene;
}

TimeState* CoreContext::ActiveTime()
{
    return g_binding.time;
}

CoreContext::Binding CoreContext::Install(Binding binding)
{
    const Binding previous = g_binding;
    g_binding = binding;
    return previous;
}

}  // namespace engine
