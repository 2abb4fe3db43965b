#include "engine/render/SoftwareScreen.h"

#include <SDL.h>

#include <fmt/format.h>

namespace engine {

std::unique_ptr<SoftwareScreen> SoftwareScreen::Create(int width, int height, std::string& error)
{
    std::unique_ptr<SoftwareScreen> screen(new SoftwareScreen());
    // 32-bit ARGB: the format the renderer writes straight into.
    screen->_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (screen->_surface == nullptr) {
        error = fmt::format("cannot create a {}x{} surface: {}", width, height, SDL_GetError());
        return nullptr;
    }
    // Copies replace what a window showed; they do not blend with it.
    SDL_SetSurfaceBlendMode(screen->_surface, SDL_BLENDMODE_NONE);
    screen->_sdlRenderer = SDL_CreateSoftwareRenderer(screen->_surface);
    if (screen->_sdlRenderer == nullptr) {
        error = fmt::format("cannot create the software renderer: {}", SDL_GetError());
        return nullptr;
    }
    screen->_renderer = std::make_unique<SdlRenderer>(screen->_sdlRenderer);
    screen->_renderer->SetPartialRedraws(true);
    screen->_renderer->SetSoftwareTarget(screen->_surface);
    return screen;
}

SoftwareScreen::~SoftwareScreen()
{
    // The renderer's textures belong to the SDL renderer.
    _renderer.reset();
    if (_sdlRenderer != nullptr) {
        SDL_DestroyRenderer(_sdlRenderer);
    }
    if (_surface != nullptr) {
        SDL_FreeSurface(_surface);
    }
}

int SoftwareScreen::Width() const
{
    return _surface->w;
}

int SoftwareScreen::Height() const
{
    return _surface->h;
}

bool SoftwareScreen::CopyChanged(SDL_Surface& shown, bool isWhole, std::vector<SDL_Rect>& copied,
                                 std::string& error) const
{
    copied.clear();
    // What the renderer has queued lands in the surface first.
    SDL_RenderFlush(_sdlRenderer);
    const auto copy = [&](SDL_Rect rect) {
        SDL_Rect to = rect;
        if (SDL_BlitSurface(_surface, &rect, &shown, &to) != 0) {
            error = fmt::format("cannot copy the picture to the window: {}", SDL_GetError());
            return false;
        }
        // The copy is clipped to `shown`, and `to` tells what is left.
        if (to.w > 0 && to.h > 0) {
            copied.push_back(to);
        }
        return true;
    };
    if (isWhole) {
        return copy({0, 0, _surface->w, _surface->h});
    }
    for (const PixelRect& r : _renderer->LastChanged()) {
        if (!copy({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0})) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
