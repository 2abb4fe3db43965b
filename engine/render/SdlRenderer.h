// Draws a scene's canvases through an SDL renderer (a window's hardware
// renderer or the software renderer of an off-screen surface), and saves
// what it drew as PNG. Engine screen coordinates have their origin at the
// bottom left; SDL's at the top left, so every y is flipped here.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/ScreenPixels.h"
#include "engine/render/SdlTextureCache.h"
#include "engine/render/TextRunCache.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class Image;
class Matrix4;
class Scene;
class TextLabel;
struct UiVertex;

class SdlRenderer {
public:
    // Does not own the SDL renderer.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Whether the scene changed since the last Draw.
    bool NeedsRedraw() const;
    // The part of the output that is the screen, in output pixels from the
    // top left; the rest is drawn as a plain border. A zero size (the
    // default) makes the whole output the screen.
    void SetScreenArea(int x, int y, int width, int height);

    // Fills the border, clears the screen to the main camera's background
    // and draws every canvas. Returns the number of graphics drawn.
    int Draw(const Scene& scene);

    // Reads back the screen's current picture (not the border) and writes
    // it as PNG, creating the folder when needed.
    bool SavePng(const std::filesystem::path& file, std::string& error) const;
    // Reads back the screen's current picture (not the border).
    bool ReadPixels(ScreenPixels& pixels, std::string& error) const;

    // Frees cached textures (they belong to the SDL renderer).
    void ClearCaches();

    const TextRunCache& TextRuns() const { return _textRuns; }

private:
    void DrawItem(const engine::DrawItem& item, int screenHeight);
    void DrawSolid(const engine::DrawItem& item, int screenHeight);
    void DrawParticles(const engine::DrawItem& item, int screenHeight);
    void DrawImage(const engine::DrawItem& item, const Image& image, int screenHeight);
    void DrawLabel(const engine::DrawItem& item, const TextLabel& label, int screenHeight);
    // Triangles in an object's local space, through its matrix and camera.
    void DrawMesh(const std::vector<UiVertex>& mesh, const Matrix4& toWorld, const engine::DrawItem& item,
                  SDL_Texture* texture, int screenHeight);

    // The screen area clipped to the output, in output pixels.
    void ScreenArea(int& x, int& y, int& width, int& height) const;

    SDL_Renderer* _renderer;
    int _areaX = 0;
    int _areaY = 0;
    int _areaWidth = 0;
    int _areaHeight = 0;
    std::uint64_t _drawnRevision = 0;
    // Reused from batch to batch, so drawing allocates only while it grows.
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    SdlTextureCache _textures;
    TextRunCache _textRuns;
};

}  // namespace engine
