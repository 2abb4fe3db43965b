#include "engine/render/SdlRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneRevision.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLabel.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Beside a screen narrower than the window: dark and plain.
constexpr SDL_Color kBorder{24, 26, 30, 255};

Uint8 ToByte(float channel)
{
    return static_cast<Uint8>(std::lround(math::Clamp01(channel) * 255.0f));
}

SDL_Color ToSdl(Color color)
{
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

// Screen rect (bottom-left origin, float) to SDL pixels (top-left origin),
// covering every pixel whose centre lies inside.
SDL_Rect ToSdlRect(const Rect& rect, int screenHeight)
{
    const int x0 = static_cast<int>(std::lround(rect.XMin()));
    const int x1 = static_cast<int>(std::lround(rect.XMax()));
    const int top = static_cast<int>(std::lround(static_cast<float>(screenHeight) - rect.YMax()));
    const int bottom = static_cast<int>(std::lround(static_cast<float>(screenHeight) - rect.YMin()));
    return {x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
}

bool IsAxisAligned(const std::array<Vector2, 4>& c)
{
    constexpr float epsilon = 0.01f;
    return std::fabs(c[0].x - c[1].x) < epsilon && std::fabs(c[2].x - c[3].x) < epsilon &&
           std::fabs(c[1].y - c[2].y) < epsilon && std::fabs(c[0].y - c[3].y) < epsilon;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : _renderer(renderer), _textures(renderer) {}

SdlRenderer::~SdlRenderer()
{
    ClearCaches();
}

void SdlRenderer::ClearCaches()
{
    _textRuns.Clear();
    _textures.Clear();
}

bool SdlRenderer::NeedsRedraw() const
{
    return SceneRevision::Current() != _drawnRevision;
}

void SdlRenderer::SetScreenArea(int x, int y, int width, int height)
{
    if (x != _areaX || y != _areaY || width != _areaWidth || height != _areaHeight) {
        _areaX = x;
        _areaY = y;
        _areaWidth = width;
        _areaHeight = height;
        // The next frame must be drawn in the new place.
        _drawnRevision = 0;
    }
}

void SdlRenderer::ScreenArea(int& x, int& y, int& width, int& height) const
{
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(_renderer, &outputWidth, &outputHeight);
    if (_areaWidth <= 0 || _areaHeight <= 0) {
        x = 0;
        y = 0;
        width = outputWidth;
        height = outputHeight;
        return;
    }
    x = std::clamp(_areaX, 0, outputWidth);
    y = std::clamp(_areaY, 0, outputHeight);
    width = std::clamp(_areaWidth, 0, outputWidth - x);
    height = std::clamp(_areaHeight, 0, outputHeight - y);
}

int SdlRenderer::Draw(const Scene& scene)
{
    _drawnRevision = SceneRevision::Current();
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    ScreenArea(x, y, width, height);
    SDL_RenderSetViewport(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    // A calm border beside a screen that does not fill the output.
    SDL_SetRenderDrawColor(_renderer, kBorder.r, kBorder.g, kBorder.b, 255);
    SDL_RenderClear(_renderer);
    // Clip rectangles and geometry are relative to the viewport from here.
    const SDL_Rect area{x, y, width, height};
    SDL_RenderSetViewport(_renderer, &area);
    const Camera* camera = Camera::Main();
    const SDL_Color background = ToSdl(camera != nullptr ? camera->BackgroundColor() : Color::Black());
    SDL_SetRenderDrawColor(_renderer, background.r, background.g, background.b, 255);
    SDL_RenderFillRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);

    const std::vector<engine::DrawItem> items = DrawList::Collect(scene);
    for (const engine::DrawItem& item : items) {
        if (item.isClipped) {
            const SDL_Rect clip = ToSdlRect(item.clip, height);
            if (clip.w <= 0 || clip.h <= 0) {
                continue;
            }
            SDL_RenderSetClipRect(_renderer, &clip);
        } else {
            SDL_RenderSetClipRect(_renderer, nullptr);
        }
        DrawItem(item, height);
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    // Labels and textures that are gone give back their uploads.
    _textRuns.Prune();
    _textures.Prune();
    return static_cast<int>(items.size());
}

void SdlRenderer::DrawItem(const engine::DrawItem& item, int screenHeight)
{
    if (item.particles != nullptr) {
        DrawParticles(item, screenHeight);
    } else if (const auto* image = item.graphic->As<Image>()) {
        DrawImage(item, *image, screenHeight);
    } else if (const auto* label = item.graphic->As<TextLabel>()) {
        DrawLabel(item, *label, screenHeight);
    } else {
        DrawSolid(item, screenHeight);
    }
}

void SdlRenderer::DrawMesh(const std::vector<UiVertex>& mesh, const Matrix4& toWorld, const engine::DrawItem& item,
                           SDL_Texture* texture, int screenHeight)
{
    const auto height = static_cast<float>(screenHeight);
    _vertices.clear();
    _vertices.reserve(mesh.size());
    for (const UiVertex& vertex : mesh) {
        Color color = vertex.color;
        color.a *= item.groupAlpha;
        const Vector3 world = toWorld.MultiplyPoint({vertex.position.x, vertex.position.y, 0.0f});
        const Vector2 screen = item.camera->WorldToScreenPoint(world).XY();
        // Engine textures and UVs start at the bottom; SDL's at the top.
        _vertices.push_back({{screen.x, height - screen.y}, ToSdl(color), {vertex.uv.x, 1.0f - vertex.uv.y}});
    }
    if (!_vertices.empty()) {
        SDL_RenderGeometry(_renderer, texture, _vertices.data(), static_cast<int>(_vertices.size()), nullptr, 0);
    }
}

void SdlRenderer::DrawImage(const engine::DrawItem& item, const Image& image, int screenHeight)
{
    const std::vector<UiVertex> mesh = image.BuildMesh();
    const Sprite* sprite = image.GetSprite().get();
    SDL_Texture* texture = sprite != nullptr ? _textures.Get(sprite->Texture()) : nullptr;
    DrawMesh(mesh, image.GetTransform().LocalToWorldMatrix(), item, texture, screenHeight);
}

void SdlRenderer::DrawLabel(const engine::DrawItem& item, const TextLabel& label, int screenHeight)
{
    const auto& textures = _textRuns.RunsFor(label);
    const TextLayout& layout = label.Layout();
    const Matrix4 toWorld = label.GetTransform().LocalToWorldMatrix();
    std::vector<UiVertex> quad(6);
    std::size_t index = 0;
    for (const TextLine& line : layout.lines) {
        for (const GlyphRun& run : line.runs) {
            const std::shared_ptr<Texture2D>& runTexture = textures[index++];
            SDL_Texture* texture = _textures.Get(runTexture);
            if (texture == nullptr) {
                continue;
            }
            const Rect r = run.Bounds();
            const Color color = label.RunColor(run);
            const UiVertex bottomLeft{r.Min(), {0.0f, 0.0f}, color};
            const UiVertex bottomRight{{r.XMax(), r.y}, {1.0f, 0.0f}, color};
            const UiVertex topRight{r.Max(), {1.0f, 1.0f}, color};
            const UiVertex topLeft{{r.x, r.YMax()}, {0.0f, 1.0f}, color};
            quad = {bottomLeft, bottomRight, topRight, bottomLeft, topRight, topLeft};
            DrawMesh(quad, toWorld, item, texture, screenHeight);
        }
    }
}

void SdlRenderer::DrawParticles(const engine::DrawItem& item, int screenHeight)
{
    // One batch per effect: a square per particle, turned to its direction.
    const auto& particles = item.particles->Particles();
    const auto sprite = std::dynamic_pointer_cast<const Sprite>(item.particles->Sprite());
    SDL_Texture* texture = sprite != nullptr ? _textures.Get(sprite->Texture()) : nullptr;
    const Rect uv = sprite != nullptr ? sprite->UvRect() : Rect{0.0f, 0.0f, 1.0f, 1.0f};
    const float pixelsPerUnit = 1.0f / item.camera->WorldUnitsPerPixel();
    const auto height = static_cast<float>(screenHeight);
    _vertices.clear();
    _indices.clear();
    for (const Particle& particle : particles) {
        const SDL_Color color = ToSdl(particle.color * item.color);
        if (color.a == 0 || particle.size <= 0.0f) {
            continue;
        }
        const Vector2 centre = item.camera->WorldToScreenPoint(particle.position).XY();
        const float half = particle.size * pixelsPerUnit * 0.5f;
        const float radians = particle.rotation * std::numbers::pi_v<float> / 180.0f;
        const Vector2 u{std::cos(radians) * half, std::sin(radians) * half};
        const Vector2 v{-u.y, u.x};
        const int base = static_cast<int>(_vertices.size());
        const Vector2 corners[4] = {centre - u - v, centre - u + v, centre + u + v, centre + u - v};
        const Vector2 uvs[4] = {
            {uv.XMin(), uv.YMax()}, {uv.XMax(), uv.YMax()}, {uv.XMax(), uv.YMin()}, {uv.XMin(), uv.YMin()}};
        for (int i = 0; i < 4; ++i) {
            _vertices.push_back({{corners[i].x, height - corners[i].y}, color, {uvs[i].x, 1.0f - uvs[i].y}});
        }
        for (const int offset : {0, 1, 2, 0, 2, 3}) {
            _indices.push_back(base + offset);
        }
    }
    if (!_indices.empty()) {
        SDL_RenderGeometry(_renderer, texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
    }
}

void SdlRenderer::DrawSolid(const engine::DrawItem& item, int screenHeight)
{
    const SDL_Color color = ToSdl(item.color);
    if (color.a == 0) {
        return;
    }
    const auto& c = item.corners;
    const auto height = static_cast<float>(screenHeight);
    if (IsAxisAligned(c)) {
        const float x0 = std::min(c[0].x, c[2].x);
        const float x1 = std::max(c[0].x, c[2].x);
        const float y0 = std::min(c[0].y, c[2].y);
        const float y1 = std::max(c[0].y, c[2].y);
        const SDL_Rect rect = ToSdlRect({x0, y0, x1 - x0, y1 - y0}, screenHeight);
        SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(_renderer, &rect);
        return;
    }
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = {c[i].x, height - c[i].y};
        vertices[i].color = color;
        vertices[i].tex_coord = {0.0f, 0.0f};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, nullptr, vertices, 4, indices, 6);
}

bool SdlRenderer::ReadPixels(ScreenPixels& pixels, std::string& error) const
{
    int x = 0;
    int y = 0;
    ScreenArea(x, y, pixels.width, pixels.height);
    if (pixels.width <= 0 || pixels.height <= 0) {
        error = "the screen has no pixels to read";
        return false;
    }
    pixels.rgba.assign(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4, 0);
    // Read with the full output as the viewport, so the rectangle means
    // output pixels whatever the last draw left set.
    SDL_RenderSetViewport(_renderer, nullptr);
    const SDL_Rect area{x, y, pixels.width, pixels.height};
    if (SDL_RenderReadPixels(_renderer, &area, SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(), pixels.width * 4) != 0) {
        error = fmt::format("cannot read the screen back: {}", SDL_GetError());
        return false;
    }
    // Screens are opaque, whatever alpha the drawing left behind.
    for (std::size_t i = 3; i < pixels.rgba.size(); i += 4) {
        pixels.rgba[i] = 255;
    }
    return true;
}

bool SdlRenderer::SavePng(const std::filesystem::path& file, std::string& error) const
{
    ScreenPixels pixels;
    if (!ReadPixels(pixels, error)) {
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgba.data(), pixels.width, pixels.height, 32,
                                                              pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = SDL_GetError();
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    const bool isSaved = IMG_SavePNG(surface, file.c_str()) == 0;
    if (!isSaved) {
        error = fmt::format("cannot write {}: {}", file.string(), IMG_GetError());
    }
    SDL_FreeSurface(surface);
    return isSaved;
}

}  // namespace engine
