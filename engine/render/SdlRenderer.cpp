#include "engine/render/SdlRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneRevision.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Graphic.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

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

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : _renderer(renderer) {}

SdlRenderer::~SdlRenderer()
{
    ClearCaches();
}

void SdlRenderer::ClearCaches() {}

bool SdlRenderer::NeedsRedraw() const
{
    return SceneRevision::Current() != _drawnRevision;
}

int SdlRenderer::Draw(const Scene& scene)
{
    _drawnRevision = SceneRevision::Current();
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    SDL_RenderSetClipRect(_renderer, nullptr);
    const Camera* camera = Camera::Main();
    const SDL_Color background = ToSdl(camera != nullptr ? camera->BackgroundColor() : Color::Black());
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, background.r, background.g, background.b, 255);
    SDL_RenderClear(_renderer);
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
    return static_cast<int>(items.size());
}

void SdlRenderer::DrawItem(const engine::DrawItem& item, int screenHeight)
{
    if (item.particles != nullptr) {
        DrawParticles(item, screenHeight);
        return;
    }
    DrawSolid(item, screenHeight);
}

void SdlRenderer::DrawParticles(const engine::DrawItem& item, int screenHeight)
{
    // One batch per effect: a square per particle, turned to its direction.
    const auto& particles = item.particles->Particles();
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
        for (const Vector2 corner : {centre - u - v, centre - u + v, centre + u + v, centre + u - v}) {
            _vertices.push_back({{corner.x, height - corner.y}, color, {0.0f, 0.0f}});
        }
        for (const int offset : {0, 1, 2, 0, 2, 3}) {
            _indices.push_back(base + offset);
        }
    }
    if (!_indices.empty()) {
        SDL_RenderGeometry(_renderer, nullptr, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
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
    if (SDL_GetRendererOutputSize(_renderer, &pixels.width, &pixels.height) != 0) {
        error = SDL_GetError();
        return false;
    }
    pixels.rgba.assign(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4, 0);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(), pixels.width * 4) != 0) {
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
