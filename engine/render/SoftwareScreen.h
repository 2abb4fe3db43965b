// A screen drawn in software into a surface of its own. The surface keeps
// its pixels from one frame to the next, so each Draw redraws only what
// changed, and a window that shows the screen copies only those parts to
// its own surface: on a machine whose graphics driver rasterises on the
// CPU, that costs a fraction of drawing every frame whole through it.
#pragma once

#include "engine/render/SdlRenderer.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class SoftwareScreen {
public:
    // Null with `error` set when the surface or its renderer cannot be made.
    static std::unique_ptr<SoftwareScreen> Create(int width, int height, std::string& error);
    ~SoftwareScreen();
    SoftwareScreen(const SoftwareScreen&) = delete;
    SoftwareScreen& operator=(const SoftwareScreen&) = delete;

    SdlRenderer& Renderer() { return *_renderer; }
    int Width() const;
    int Height() const;

    // Copies to `shown` (a window's surface, in any pixel format) what the
    // last Draw changed, or the whole picture when `isWhole` (a surface that
    // is new or was not kept up to date). `copied` gets the rectangles
    // copied, clipped to `shown`, for the window to update. False with
    // `error` set when a copy failed.
    bool CopyChanged(SDL_Surface& shown, bool isWhole, std::vector<SDL_Rect>& copied, std::string& error) const;

private:
    SoftwareScreen() = default;

    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> _renderer;
};

}  // namespace engine
