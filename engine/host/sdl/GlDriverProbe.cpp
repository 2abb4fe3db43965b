#include "engine/host/sdl/GlDriverProbe.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine {

bool IsGlDriverOnCpu(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr) {
        return false;
    }
    // The library stays loaded until the process ends: a renderer made
    // next uses it as it is.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        return false;
    }
    // Bool glXQueryRendererIntegerMESA(Display*, int screen, int renderer,
    //                                  int attribute, unsigned int* value)
    using RendererQuery = Bool (*)(Display*, int, int, int, unsigned int*);
    constexpr int kRendererAccelerated = 0x8186;
    const auto query = reinterpret_cast<RendererQuery>(SDL_GL_GetProcAddress("glXQueryRendererIntegerMESA"));
    Display* display = info.info.x11.display;
    unsigned int isAccelerated = 1;
    return query != nullptr &&
           query(display, DefaultScreen(display), 0, kRendererAccelerated, &isAccelerated) == True &&
           isAccelerated == 0;
}

}  // namespace engine
