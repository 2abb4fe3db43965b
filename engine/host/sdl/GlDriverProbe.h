// Asks the display's GL driver, before any GL context exists, whether it
// rasterises on the CPU. Making a context only to find that out costs a
// software driver its start-up (it compiles the renderer's shaders), so the
// window asks first and, drawn in software, makes none.
#pragma once

struct SDL_Window;

namespace engine {

// True when the driver answers that it is not accelerated (the renderer
// query GLX offers for a screen); false when it is, or cannot be asked (no
// X11 window, no such query, no GL library).
bool IsGlDriverOnCpu(SDL_Window* window);

}  // namespace engine
