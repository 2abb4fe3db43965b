// Draws a scene's canvases through an SDL renderer (a window's hardware
// renderer or the software renderer of an off-screen surface), and saves
// what it drew as PNG. Engine screen coordinates have their origin at the
// bottom left; SDL's at the top left, so every y is flipped here.
#pragma once

#include "engine/core/Object.h"
#include "engine/render/DamageRegion.h"
#include "engine/render/DrawList.h"
#include "engine/render/ScreenPixels.h"
#include "engine/render/SdlTextureCache.h"
#include "engine/render/SoftwareBlit.h"
#include "engine/render/TextRunCache.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class Image;
class Matrix4;
class Scene;
class TextLabel;
class Texture2D;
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
    // and draws every canvas. With partial redraws on, only the parts of
    // the screen where something changed since the last Draw are cleared
    // and drawn again, and the result has the same pixels as a full redraw.
    // Returns the number of graphics drawn (a graphic drawn in two pieces
    // counts twice).
    int Draw(const Scene& scene);

    // Whether Draw may redraw only what changed. Only for targets that keep
    // their pixels from one Draw to the next (an off-screen surface), not a
    // window's back buffer, which is undefined after a present.
    void SetPartialRedraws(bool value) { _isPartial = value; }
    bool IsPartialRedraws() const { return _isPartial; }
    // The surface a software renderer draws on. When it is 32-bit ARGB,
    // plain and textured axis-aligned quads are written straight into it
    // (see SoftwareBlit), which costs a fraction of the library's triangles.
    void SetSoftwareTarget(SDL_Surface* surface) { _surface = surface; }
    // Forgets the last picture, so that the next Draw redraws everything.
    void Invalidate() { _hasPicture = false; }
    // Pixels the last Draw cleared and drew again.
    long long LastRedrawArea() const { return _lastRedrawArea; }
    // Where the last Draw changed the output, in output pixels from the top
    // left (the border included when it was drawn): what a window that
    // shows the target must update. Empty when nothing changed.
    const std::vector<PixelRect>& LastChanged() const { return _changed; }

    // Reads back the screen's current picture (not the border) and writes
    // it as PNG, creating the folder when needed.
    bool SavePng(const std::filesystem::path& file, std::string& error) const;
    // Reads back the screen's current picture (not the border).
    bool ReadPixels(ScreenPixels& pixels, std::string& error) const;

    // Frees cached textures (they belong to the SDL renderer).
    void ClearCaches();

    const TextRunCache& TextRuns() const { return _textRuns; }
    TextRunCache& TextRuns() { return _textRuns; }

private:
    // What was drawn of one item, to tell next frame whether it changed.
    struct Shown {
        ObjectId id;
        bool isParticles = false;
        PixelRect box;  // top-left origin
        std::array<Vector2, 4> corners;
        Color color;
        float groupAlpha = 1.0f;
        bool isClipped = false;
        Rect clip;
        std::uint64_t version = 0;
        const void* source = nullptr;  // sprite or font
        std::uint64_t sourceRevision = 0;
        std::uint64_t textureRevision = 0;
        bool SameLook(const Shown& o) const;
    };
    Shown Snapshot(const engine::DrawItem& item, int screenHeight) const;
    // Adds to _damage what changed between the last picture and `_items`.
    void FindDamage();
    // Draws the items that touch `area` (SDL pixels), clipped to it.
    int DrawArea(const SDL_Rect& area, Color background, int screenHeight);
    // Whether an item is a plain opaque rectangle that covers `area`.
    bool IsOpaqueCover(const engine::DrawItem& item, const SDL_Rect& area, int screenHeight) const;
    // Runs what was handed to the SDL renderer before writing pixels
    // straight into the surface.
    void FlushQueued();
    void DrawItem(const engine::DrawItem& item, int screenHeight);
    void DrawSolid(const engine::DrawItem& item, int screenHeight);
    void DrawParticles(const engine::DrawItem& item, int screenHeight);
    void DrawImage(const engine::DrawItem& item, const Image& image, int screenHeight);
    void DrawLabel(const engine::DrawItem& item, const TextLabel& label, int screenHeight);
    // Triangles in an object's local space, through its matrix and camera.
    // Axis-aligned quads go straight into the surface when there is one
    // (sampling `source`); the rest through the SDL renderer (`texture`).
    void DrawMesh(const std::vector<UiVertex>& mesh, const Matrix4& toWorld, const engine::DrawItem& item,
                  SDL_Texture* texture, const Texture2D* source, int screenHeight);

    // The screen area clipped to the output, in output pixels.
    void ScreenArea(int& x, int& y, int& width, int& height) const;

    SDL_Renderer* _renderer;
    int _areaX = 0;
    int _areaY = 0;
    int _areaWidth = 0;
    int _areaHeight = 0;
    std::uint64_t _drawnRevision = 0;
    bool _isPartial = false;
    SDL_Surface* _surface = nullptr;
    bool _hasTarget = false;  // drawing straight into _surface this Draw
    PixelTarget _target;
    PixelRect _clip;  // the current clip, top-left origin
    bool _isQueued = false;
    bool _hasPicture = false;
    long long _lastRedrawArea = 0;
    // The last picture's conditions; a change of any redraws everything.
    int _pictureX = 0;
    int _pictureY = 0;
    int _pictureWidth = 0;
    int _pictureHeight = 0;
    Color _pictureBackground;
    std::uint64_t _pictureFonts = 0;
    const void* _pictureDefaultFont = nullptr;
    std::vector<engine::DrawItem> _items;
    std::vector<Shown> _shown;
    std::vector<Shown> _lastShown;
    std::unordered_map<ObjectId, int> _lastIndex;
    DamageRegion _damage;
    std::vector<PixelRect> _changed;
    // Reused from batch to batch, so drawing allocates only while it grows.
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    SdlTextureCache _textures;
    TextRunCache _textRuns;
};

}  // namespace engine
