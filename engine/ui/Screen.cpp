/*
 * Keeps the screen size and optional safe area as state shared by the whole program, bumping the
 * scene revision on every set or reset.
 */
#include "engine/ui/Screen.h"

#include "engine/core/SceneRevision.h"

#include <optional>

namespace engine {
namespace {
int g_width = 1080;
int g_height = 1920;
std::optional<Rect> g_safeArea;
}  // namespace

int Screen::Width()
{
    return g_width;
}
int Screen::Height()
{
    return g_height;
}

Rect Screen::SafeArea()
{
    return g_safeArea.value_or(Rect{0.0f, 0.0f, static_cast<float>(g_width), static_cast<float>(g_height)});
}

void Screen::SetSize(int width, int height)
{
    // A size of zero or less becomes 1, so neither dimension can be a zero divisor.
    g_width = width > 0 ? width : 1;
    g_height = height > 0 ? height : 1;
    SceneRevision::Bump();
}

void Screen::SetSafeArea(Rect area)
{
    g_safeArea = area;
    SceneRevision::Bump();
}

void Screen::ResetSafeArea()
{
    g_safeArea.reset();
    SceneRevision::Bump();
}

}  // namespace engine
