// Scenes the drawing benchmarks run on: the app's main scene, and a list of
// N buttons (each an instance of the app's button widget with a label) in a
// masked vertical scroll view, drawn by the software renderer on an
// off-screen 1080x1920 surface. The list is built in code or read from a
// scene file of the same objects.
#pragma once

#include "engine/data/ResourceCache.h"
#include "engine/runtime/Runtime.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {
class ScrollRect;
class SdlRenderer;
}  // namespace engine

namespace bench {

// Types, media backends, a runtime, the resource cache and a software screen.
// Writes the list scene of `rows` buttons as a scene file: the objects that
// BenchWorld::BuildList makes. False when the file cannot be written.
bool WriteListScene(const std::filesystem::path& file, int rows);

class BenchWorld {
public:
    BenchWorld(int width = 1080, int height = 1920);
    ~BenchWorld();
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    engine::Runtime& GetRuntime() { return *_runtime; }
    engine::SdlRenderer& Renderer() { return *_renderer; }
    // Loads content/Scenes/NAME.json; false with the error logged.
    bool LoadScene(const std::string& name);
    // Builds the list scene; returns its scroll view, or null on failure.
    engine::ScrollRect* BuildList(int rows);
    // Loads a scene file that WriteListScene wrote; returns its scroll view,
    // or null on failure.
    engine::ScrollRect* LoadList(const std::filesystem::path& file);
    // Builds the list scene, lays it out, turns the scroll's inertia off and
    // draws it once; returns its scroll view, or null on failure.
    engine::ScrollRect* OpenList(int rows);

    // Redraws the whole screen; returns the graphics drawn.
    int DrawFull();
    // Redraws what changed since the last draw (nothing when nothing did).
    int DrawChanged();

private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    std::unique_ptr<engine::Runtime> _runtime;
    std::unique_ptr<engine::ResourceCache> _resources;
    std::unique_ptr<engine::SdlRenderer> _renderer;
};

// One frame of a page slide between the main page and the settings page:
// runs `frame` (which returns the seconds it took) until a frame changes
// the scene, showing or hiding the settings page whenever the last slide
// has ended, and returns the seconds of that frame.
double PageSlideFrame(const std::function<double()>& frame);

}  // namespace bench
