/*
 * Draws the scene's draw list through an SDL renderer, redrawing just the parts of the screen that
 * differ from the last picture. Draw collects the items, takes a snapshot of each, turns the
 * differences into damage rectangles and repaints those one by one from the topmost opaque cover
 * upwards. When the target surface fits, plain fills and upright quads are written straight into
 * its pixels, while the rest goes through SDL's batched calls. The two ways share one picture, so
 * queued SDL work has to be flushed before each direct write. ReadPixels and SavePng copy the
 * result back out.
 */
#include "engine/render/SdlRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneRevision.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontBackend.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Texture2D.h"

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
    // Pixel i has its centre at i + 0.5, so rounding both edges picks the right pixels: from 0.4
    // to 10.4 gives 0 to 10, that is pixels 0 to 9. Each edge is rounded by itself, not the width,
    // so rectangles that share an edge meet without a gap or an overlap.
    const int x0 = static_cast<int>(std::lround(rect.XMin()));
    const int x1 = static_cast<int>(std::lround(rect.XMax()));
    // The flip swaps the edges: on a screen 100 high, YMin 10 and YMax 30 become bottom 90 and top
    // 70.
    const int top = static_cast<int>(std::lround(static_cast<float>(screenHeight) - rect.YMax()));
    const int bottom = static_cast<int>(std::lround(static_cast<float>(screenHeight) - rect.YMin()));
    return {x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
}

// Expects the corners as bottom left, top left, top right, bottom right. Mirrored and half-turned
// rectangles pass, but one turned by 90 degrees fails, because its first two corners then differ
// in x.
bool IsAxisAligned(const std::array<Vector2, 4>& c)
{
    constexpr float epsilon = 0.01f;
    return std::fabs(c[0].x - c[1].x) < epsilon && std::fabs(c[2].x - c[3].x) < epsilon &&
           std::fabs(c[1].y - c[2].y) < epsilon && std::fabs(c[0].y - c[3].y) < epsilon;
}

// The pixels a rasterized axis-aligned quad with these screen corners
// covers: those whose centre lies inside.
SDL_Rect FillRectOf(const std::array<Vector2, 4>& c, int screenHeight)
{
    // Opposite corners are enough for an upright rectangle; taking the smaller and larger of each
    // keeps the size positive when the graphic is mirrored.
    const float x0 = std::min(c[0].x, c[2].x);
    const float x1 = std::max(c[0].x, c[2].x);
    const float y0 = std::min(c[0].y, c[2].y);
    const float y1 = std::max(c[0].y, c[2].y);
    return ToSdlRect({x0, y0, x1 - x0, y1 - y0}, screenHeight);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : _renderer(renderer), _textures(renderer) {}

// Empties the caches and leaves the SDL renderer itself alone.
SdlRenderer::~SdlRenderer()
{
    ClearCaches();
}

void SdlRenderer::ClearCaches()
{
    _textRuns.Clear();
    _textures.Clear();
}

// Compares with the revision noted at the start of the last Draw, so a change that comes while
// that Draw is running still asks for another frame.
bool SdlRenderer::NeedsRedraw() const
{
    return SceneRevision::Current() != _drawnRevision;
}

// Keeps the values as given; ScreenArea fits them to the output each time it is asked, so the area
// may be set before the output has its final size.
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

// Gives the screen's place in output pixels, top-left origin. An area with no width or height
// stands for the whole output.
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
    // The position is clamped first so that the room left over cannot be negative, which
    // std::clamp needs for its upper limit. With an output 800 wide, an area at x 700 with width
    // 200 is cut to 100.
    x = std::clamp(_areaX, 0, outputWidth);
    y = std::clamp(_areaY, 0, outputHeight);
    width = std::clamp(_areaWidth, 0, outputWidth - x);
    height = std::clamp(_areaHeight, 0, outputHeight - y);
}

// Compares everything that can change an item's pixels. The id is left out because FindDamage has
// already matched the two by id, and the clip counts only when it is in use.
bool SdlRenderer::Shown::SameLook(const Shown& o) const
{
    return box == o.box && corners == o.corners && color == o.color && groupAlpha == o.groupAlpha &&
           isClipped == o.isClipped && (!isClipped || clip == o.clip) && version == o.version && source == o.source &&
           sourceRevision == o.sourceRevision && textureRevision == o.textureRevision;
}

// Records what an item looks like now, so that the next frame can tell whether it changed.
// Anything new that affects how a graphic is drawn must be reflected here and in SameLook, or
// partial redraws will leave the old pixels standing.
SdlRenderer::Shown SdlRenderer::Snapshot(const engine::DrawItem& item, int screenHeight) const
{
    Shown shown;
    const Rect& b = item.bounds;
    // The box runs from top left to bottom right in SDL's direction, so YMax gives the upper edge.
    // The bounds are whole pixels already; rounding only guards the conversion to int.
    shown.box = {static_cast<int>(std::lround(b.XMin())), screenHeight - static_cast<int>(std::lround(b.YMax())),
                 static_cast<int>(std::lround(b.XMax())), screenHeight - static_cast<int>(std::lround(b.YMin()))};
    // Place and id are enough for particles: FindDamage redraws them without comparing looks.
    if (item.particles != nullptr) {
        shown.id = item.particles->Id();
        shown.isParticles = true;
        return shown;
    }
    shown.id = item.graphic->Id();
    shown.corners = item.corners;
    shown.color = item.color;
    shown.groupAlpha = item.groupAlpha;
    shown.isClipped = item.isClipped;
    shown.clip = item.clip;
    shown.version = item.version;
    if (const auto* image = item.graphic->As<Image>()) {
        if (const Sprite* sprite = image->GetSprite().get()) {
            // The address tells one sprite from another, and the revisions catch a sprite or
            // texture that was edited in place.
            shown.source = sprite;
            shown.sourceRevision = sprite->Revision();
            shown.textureRevision = sprite->Texture() != nullptr ? sprite->Texture()->Revision() : 0;
        }
    } else if (const auto* label = item.graphic->As<TextLabel>()) {
        // Resolves the fallback font here, so a label without a font of its own is compared by the
        // font it falls back to.
        shown.source = label->GetFont() != nullptr ? label->GetFont().get() : Font::Default().get();
    }
    return shown;
}

// Compares this frame's snapshots with the last frame's and adds the boxes that differ to the
// damage. Draw must have reset the damage and filled _shown before the call.
void SdlRenderer::FindDamage()
{
    _lastIndex.clear();
    for (std::size_t i = 0; i < _lastShown.size(); ++i) {
        _lastIndex.emplace(_lastShown[i].id, static_cast<int>(i));
    }
    // Marks the old items that were found again. Old particle entries stay unmarked, since the
    // loop skips particles before the lookup, so the last loop adds the place they have left.
    std::vector<bool> isSeen(_lastShown.size(), false);
    int lastMatched = -1;
    for (const Shown& shown : _shown) {
        if (shown.isParticles) {
            // Particles move every frame.
            _damage.Add(shown.box);
            continue;
        }
        const auto found = _lastIndex.find(shown.id);
        if (found == _lastIndex.end()) {
            _damage.Add(shown.box);
            continue;
        }
        const int index = found->second;
        isSeen[static_cast<std::size_t>(index)] = true;
        const Shown& last = _lastShown[static_cast<std::size_t>(index)];
        // An item that now comes before one it used to follow has changed
        // places with it: where they overlap is drawn again.
        if (index < lastMatched || !last.SameLook(shown)) {
            // Both boxes are needed: the old one to uncover what lay beneath, the new one to show
            // the item in its present place.
            _damage.Add(last.box);
            _damage.Add(shown.box);
        }
        lastMatched = std::max(lastMatched, index);
    }
    for (std::size_t i = 0; i < _lastShown.size(); ++i) {
        // Items that are gone, hidden or culled since the last frame leave a hole that must be
        // repainted.
        if (!isSeen[i]) {
            _damage.Add(_lastShown[i].box);
        }
    }
}

// Draws one frame and returns the number of item draws. An item that touches two damaged areas
// counts twice, and a frame without damage gives 0.
int SdlRenderer::Draw(const Scene& scene)
{
    // Noted before the scene is read, so that later changes are not taken as drawn.
    _drawnRevision = SceneRevision::Current();
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    ScreenArea(x, y, width, height);
    const Camera* camera = Camera::Main();
    const Color background = camera != nullptr ? camera->BackgroundColor() : Color::Black();

    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(_renderer, &outputWidth, &outputHeight);
    // Direct writing needs 32-bit ARGB pixels, a surface of exactly the output's size and memory
    // that can be reached without locking. If one of these fails, the whole frame goes through
    // SDL.
    _hasTarget = _surface != nullptr && _surface->format->format == SDL_PIXELFORMAT_ARGB8888 &&
                 _surface->w == outputWidth && _surface->h == outputHeight && !SDL_MUSTLOCK(_surface);
    if (_hasTarget) {
        // The screen's pixels within the surface.
        const int pitch = _surface->pitch / 4;
        _target = {static_cast<std::uint32_t*>(_surface->pixels) + static_cast<std::ptrdiff_t>(y) * pitch + x, width,
                   height, pitch};
    }

    DrawList::CollectInto(scene, width, height, _items);
    _shown.clear();
    for (const engine::DrawItem& item : _items) {
        // _shown runs parallel to _items: DrawArea reads both with the same index, so neither may
        // be filtered or sorted alone.
        _shown.push_back(Snapshot(item, height));
    }
    const std::uint64_t fonts = FontBackend::Generation();
    const void* defaultFont = Font::Default().get();
    _damage.Reset({0, 0, width, height});
    // Old pixels can be kept only if all that affects the entire picture is unchanged: placement,
    // size, background and fonts. Otherwise everything is drawn again.
    const bool isSamePicture = _isPartial && _hasPicture && x == _pictureX && y == _pictureY &&
                               width == _pictureWidth && height == _pictureHeight && background == _pictureBackground &&
                               fonts == _pictureFonts && defaultFont == _pictureDefaultFont;
    if (isSamePicture) {
        FindDamage();
    } else {
        // A calm border beside a screen that does not fill the output.
        SDL_RenderSetViewport(_renderer, nullptr);
        SDL_RenderSetClipRect(_renderer, nullptr);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, kBorder.r, kBorder.g, kBorder.b, 255);
        SDL_RenderClear(_renderer);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        // The clear may still wait in SDL's queue. Without this mark a direct write would not
        // flush it first, and the clear would then wipe out what was written.
        _isQueued = true;
        _damage.AddAll();
    }
    // Clip rectangles and geometry are relative to the viewport from here.
    const SDL_Rect viewport{x, y, width, height};
    SDL_RenderSetViewport(_renderer, &viewport);
    // When the damage is nearly the whole screen, one full pass replaces the separate areas.
    if (_damage.IsMostlyEverything()) {
        _damage.Reset({0, 0, width, height});
        _damage.AddAll();
    }

    int drawn = 0;
    _lastRedrawArea = 0;
    _changed.clear();
    if (!isSamePicture) {
        // The border was cleared too, so the whole output counts as changed, not just the screen.
        _changed.push_back({0, 0, outputWidth, outputHeight});
    }
    for (const PixelRect& r : _damage.Rects()) {
        const SDL_Rect area{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        drawn += DrawArea(area, background, height);
        _lastRedrawArea += r.Area();
        if (isSamePicture) {
            // Damage is relative to the screen, while _changed is in output pixels, hence the
            // shift.
            _changed.push_back({r.x0 + x, r.y0 + y, r.x1 + x, r.y1 + y});
        }
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    // Brings the last queued geometry into the picture before the frame is reported as drawn.
    FlushQueued();

    // This frame becomes the one to compare with next time, and the old list's storage is reused
    // for the next snapshots.
    std::swap(_shown, _lastShown);
    _hasPicture = true;
    _pictureX = x;
    _pictureY = y;
    _pictureWidth = width;
    _pictureHeight = height;
    _pictureBackground = background;
    _pictureFonts = fonts;
    _pictureDefaultFont = defaultFont;
    // Labels and textures that are gone give back their uploads.
    _textRuns.Prune();
    _textRuns.EndFrame();
    _textures.Prune();
    return drawn;
}

// Repaints one rectangle of the screen, bottom to top, and returns how many items it drew there.
int SdlRenderer::DrawArea(const SDL_Rect& area, Color background, int screenHeight)
{
    const PixelRect box{area.x, area.y, area.x + area.w, area.y + area.h};
    // What the topmost opaque cover of the area hides is not drawn.
    std::size_t first = 0;
    bool isCovered = false;
    // Searches from the top down. If item 3 of 0 to 4 covers the area, drawing starts at 3, and
    // neither items 0 to 2 nor the background are painted.
    for (std::size_t i = _items.size(); i-- > 0;) {
        if (_shown[i].box.Overlaps(box) && IsOpaqueCover(_items[i], area, screenHeight)) {
            first = i;
            isCovered = true;
            break;
        }
    }
    if (!isCovered && _hasTarget) {
        // Direct fills take effect at once, so whatever SDL still holds from an earlier area has
        // to land before them.
        FlushQueued();
        const SDL_Color color = ToSdl(background);
        Fill(_target, box, {color.r, color.g, color.b, 255}, false);
    } else if (!isCovered) {
        const SDL_Color color = ToSdl(background);
        SDL_RenderSetClipRect(_renderer, &area);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, 255);
        SDL_RenderFillRect(_renderer, &area);
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    int drawn = 0;
    for (std::size_t i = first; i < _items.size(); ++i) {
        if (!_shown[i].box.Overlaps(box)) {
            continue;
        }
        const engine::DrawItem& item = _items[i];
        // An item is held to the damaged area as well as its own clip; painting beyond it would
        // blend translucent pixels a second time over those kept from the last frame.
        SDL_Rect clip = area;
        if (item.isClipped) {
            const SDL_Rect own = ToSdlRect(item.clip, screenHeight);
            if (SDL_IntersectRect(&own, &area, &clip) == SDL_FALSE) {
                continue;
            }
        }
        SDL_RenderSetClipRect(_renderer, &clip);
        // The same clip again for direct writes, which do not pass through SDL's clip rectangle.
        _clip = {clip.x, clip.y, clip.x + clip.w, clip.y + clip.h};
        DrawItem(item, screenHeight);
        ++drawn;
    }
    return drawn;
}

// True only when the item is sure to paint each pixel of the area opaquely. Sprites and text may
// have see-through parts, so they never count, while a graphic that is neither image nor label is
// drawn by DrawSolid and does. The alpha is tested after rounding, as it is drawn: 0.999 counts as
// 255, 0.998 gives 254 and does not.
bool SdlRenderer::IsOpaqueCover(const engine::DrawItem& item, const SDL_Rect& area, int screenHeight) const
{
    if (item.graphic == nullptr || !IsAxisAligned(item.corners) || ToSdl(item.color).a != 255) {
        return false;
    }
    if (const auto* image = item.graphic->As<Image>()) {
        if (image->GetSprite() != nullptr || image->Type() != ImageType::Simple) {
            return false;
        }
    } else if (item.graphic->As<TextLabel>() != nullptr) {
        return false;
    }
    // Uses the same rounding as DrawSolid, so that the test and the fill agree on the pixels
    // covered.
    SDL_Rect fill = FillRectOf(item.corners, screenHeight);
    if (item.isClipped) {
        const SDL_Rect clip = ToSdlRect(item.clip, screenHeight);
        SDL_Rect both;
        if (SDL_IntersectRect(&fill, &clip, &both) == SDL_FALSE) {
            return false;
        }
        fill = both;
    }
    // One item has to hold the whole area; two that cover it together are not recognized.
    return fill.x <= area.x && fill.y <= area.y && fill.x + fill.w >= area.x + area.w &&
           fill.y + fill.h >= area.y + area.h;
}

// Must come before each direct write to the surface, or earlier SDL drawing would end up on top of
// it. The flag saves the call when nothing is waiting.
void SdlRenderer::FlushQueued()
{
    if (_isQueued) {
        SDL_RenderFlush(_renderer);
        _isQueued = false;
    }
}

// Relies on DrawArea having set both SDL's clip and _clip for this item.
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

// Draws a triangle list given in local space. With a direct target, each group of six vertices
// that forms an upright quad of one colour is blitted; other groups are gathered in _vertices and
// sent to SDL in one call at the end. Both forms of the texture are passed because SDL needs its
// upload and the blit reads the engine's own.
void SdlRenderer::DrawMesh(const std::vector<UiVertex>& mesh, const Matrix4& toWorld, const engine::DrawItem& item,
                           SDL_Texture* texture, const Texture2D* source, int screenHeight)
{
    const auto height = static_cast<float>(screenHeight);
    _vertices.clear();
    _vertices.reserve(mesh.size());
    const auto toScreen = [&](Vector2 local) {
        const Vector2 screen = item.camera->WorldToScreenPoint(toWorld.MultiplyPoint({local.x, local.y, 0.0f})).XY();
        return Vector2{screen.x, height - screen.y};
    };
    const auto queue = [&](const UiVertex& vertex, Vector2 at) {
        Color color = vertex.color;
        // Vertex colours do not contain the group alpha, unlike item.color, so it is multiplied in
        // here.
        color.a *= item.groupAlpha;
        // Engine textures and UVs start at the bottom; SDL's at the top.
        _vertices.push_back({{at.x, at.y}, ToSdl(color), {vertex.uv.x, 1.0f - vertex.uv.y}});
    };
    std::size_t i = 0;
    if (_hasTarget) {
        // Quads as Image and the text runs build them: bottom left, bottom
        // right, top right, bottom left, top right, top left.
        for (; i + 6 <= mesh.size(); i += 6) {
            const UiVertex* q = &mesh[i];
            // Checks that the two triangles share their diagonal, that positions and UVs form
            // rectangles, and that one colour holds throughout. A gradient fails, since the blit
            // takes a single colour.
            const bool isQuad = q[3].position == q[0].position && q[4].position == q[2].position &&
                                q[3].uv == q[0].uv && q[4].uv == q[2].uv &&
                                q[1].position == Vector2{q[2].position.x, q[0].position.y} &&
                                q[5].position == Vector2{q[0].position.x, q[2].position.y} &&
                                q[1].uv == Vector2{q[2].uv.x, q[0].uv.y} && q[5].uv == Vector2{q[0].uv.x, q[2].uv.y} &&
                                q[1].color == q[0].color && q[2].color == q[0].color && q[5].color == q[0].color;
            const Vector2 s0 = toScreen(q[0].position);
            const Vector2 s1 = toScreen(q[1].position);
            const Vector2 s2 = toScreen(q[2].position);
            const Vector2 s5 = toScreen(q[5].position);
            constexpr float epsilon = 0.001f;
            // The camera or transform may still turn a local rectangle, so the sides are tested
            // again on the screen.
            const bool isAligned = std::fabs(s1.x - s2.x) < epsilon && std::fabs(s1.y - s0.y) < epsilon &&
                                   std::fabs(s5.x - s0.x) < epsilon && std::fabs(s5.y - s2.y) < epsilon;
            if (!isQuad || !isAligned || s0.x == s2.x || s0.y == s2.y) {
                for (int k = 0; k < 6; ++k) {
                    queue(q[k], toScreen(q[k].position));
                }
                continue;
            }
            BlitQuad quad;
            // The blit gets its edges in rising order, and each UV goes with its edge, which keeps
            // mirrored images mirrored. For s0 (10, 90) and s2 (30, 70), isTop is false: y0 is 70
            // with v0 taken from q[2], the upper corner.
            const bool isLeft = s0.x < s2.x;
            const bool isTop = s0.y < s2.y;
            quad.x0 = isLeft ? s0.x : s2.x;
            quad.x1 = isLeft ? s2.x : s0.x;
            quad.u0 = isLeft ? q[0].uv.x : q[2].uv.x;
            quad.u1 = isLeft ? q[2].uv.x : q[0].uv.x;
            quad.y0 = isTop ? s0.y : s2.y;
            quad.y1 = isTop ? s2.y : s0.y;
            quad.v0 = 1.0f - (isTop ? q[0].uv.y : q[2].uv.y);
            quad.v1 = 1.0f - (isTop ? q[2].uv.y : q[0].uv.y);
            quad.texture = source;
            Color color = q[0].color;
            color.a *= item.groupAlpha;
            const SDL_Color c = ToSdl(color);
            quad.color = {c.r, c.g, c.b, c.a};
            FlushQueued();
            Blit(_target, _clip, quad);
        }
    }
    // Takes the rest: fewer than six vertices after the quad loop, or the entire mesh when there
    // is no direct target.
    for (; i < mesh.size(); ++i) {
        queue(mesh[i], toScreen(mesh[i].position));
    }
    if (!_vertices.empty()) {
        SDL_RenderGeometry(_renderer, texture, _vertices.data(), static_cast<int>(_vertices.size()), nullptr, 0);
        _isQueued = true;
    }
}

void SdlRenderer::DrawImage(const engine::DrawItem& item, const Image& image, int screenHeight)
{
    // An opaque plain rectangle is a fill, not blended triangles.
    if (image.GetSprite() == nullptr && image.Type() == ImageType::Simple && IsAxisAligned(item.corners) &&
        ToSdl(item.color).a == 255) {
        DrawSolid(item, screenHeight);
        return;
    }
    // The mesh is in the image's local space, so DrawMesh needs the transform's matrix. An image
    // without a sprite is drawn untextured.
    const std::vector<UiVertex> mesh = image.BuildMesh();
    const Sprite* sprite = image.GetSprite().get();
    SDL_Texture* texture = sprite != nullptr ? _textures.Get(sprite->Texture()) : nullptr;
    DrawMesh(mesh, image.GetTransform().LocalToWorldMatrix(), item, texture,
             sprite != nullptr ? sprite->Texture().get() : nullptr, screenHeight);
}

// Draws each glyph run as one quad over its own texture. The textures come as a flat list in the
// order of the layout's lines and their runs, so the loops below must walk in that same order.
void SdlRenderer::DrawLabel(const engine::DrawItem& item, const TextLabel& label, int screenHeight)
{
    const auto& textures = _textRuns.RunsFor(label);
    const TextLayout& layout = label.Layout();
    const Matrix4 toWorld = label.GetTransform().LocalToWorldMatrix();
    std::vector<UiVertex> quad(6);
    std::size_t index = 0;
    for (const TextLine& line : layout.lines) {
        for (const GlyphRun& run : line.runs) {
            // Advances even when the run is skipped below; otherwise the following runs would get
            // their neighbours' textures.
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
            // The vertex order is the one DrawMesh recognizes as a quad, so upright text can be
            // blitted.
            quad = {bottomLeft, bottomRight, topRight, bottomLeft, topRight, topLeft};
            DrawMesh(quad, toWorld, item, texture, runTexture.get(), screenHeight);
        }
    }
}

void SdlRenderer::DrawParticles(const engine::DrawItem& item, int screenHeight)
{
    // One batch per effect: a square per particle, turned to its direction.
    const auto& particles = item.particles->Particles();
    // A sprite of another type, or none, gives null here, and the particles become plain coloured
    // squares.
    const auto sprite = std::dynamic_pointer_cast<const Sprite>(item.particles->Sprite());
    SDL_Texture* texture = sprite != nullptr ? _textures.Get(sprite->Texture()) : nullptr;
    const Rect uv = sprite != nullptr ? sprite->UvRect() : Rect{0.0f, 0.0f, 1.0f, 1.0f};
    // At 0.01 world units per pixel this is 100, so a particle of size 0.5 has a half side of 25
    // pixels.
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
        // v is u turned a quarter anticlockwise, so the two span a square at every rotation.
        const Vector2 v{-u.y, u.x};
        const int base = static_cast<int>(_vertices.size());
        const Vector2 corners[4] = {centre - u - v, centre - u + v, centre + u + v, centre + u - v};
        // At rotation 0 the corners run bottom left, top left, top right, bottom right, and these
        // UVs put the sprite's top edge on the left and its right edge on top.
        const Vector2 uvs[4] = {
            {uv.XMin(), uv.YMax()}, {uv.XMax(), uv.YMax()}, {uv.XMax(), uv.YMin()}, {uv.XMin(), uv.YMin()}};
        for (int i = 0; i < 4; ++i) {
            _vertices.push_back({{corners[i].x, height - corners[i].y}, color, {uvs[i].x, 1.0f - uvs[i].y}});
        }
        // Two triangles share four vertices; base moves the indices to this particle's own, which
        // stays right when others were skipped.
        for (const int offset : {0, 1, 2, 0, 2, 3}) {
            _indices.push_back(base + offset);
        }
    }
    if (!_indices.empty()) {
        SDL_RenderGeometry(_renderer, texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
        _isQueued = true;
    }
}

// Fills the item's corners with one colour. Upright shapes become rectangle fills; turned ones
// become two triangles, even with a direct target.
void SdlRenderer::DrawSolid(const engine::DrawItem& item, int screenHeight)
{
    const SDL_Color color = ToSdl(item.color);
    if (color.a == 0) {
        return;
    }
    const auto& c = item.corners;
    const auto height = static_cast<float>(screenHeight);
    if (IsAxisAligned(c)) {
        // A plain fill; an opaque one needs no blending.
        const SDL_Rect rect = FillRectOf(c, screenHeight);
        if (_hasTarget) {
            FlushQueued();
            const PixelRect box{rect.x, rect.y, rect.x + rect.w, rect.y + rect.h};
            // The direct fill knows nothing of SDL's clip rectangle, so the box is cut to _clip
            // here.
            Fill(_target, box.Intersect(_clip), {color.r, color.g, color.b, color.a}, true);
            return;
        }
        SDL_SetRenderDrawBlendMode(_renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(_renderer, &rect);
        // Later untextured geometry takes its blend mode from the renderer, so blending has to be
        // switched on again.
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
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
    _isQueued = true;
}

// Copies the screen area without the border around it. On failure it returns false with the reason
// in error, and the contents of pixels should not be used.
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
    // RGBA32 means the bytes lie as r, g, b, a in memory on every platform, which is the layout
    // ScreenPixels::At reads.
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
    // The surface borrows the pixel memory and does not copy it, so pixels has to outlive it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgba.data(), pixels.width, pixels.height, 32,
                                                              pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = SDL_GetError();
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) {
        // An error here is not reported by itself; if the folder is missing, saving fails below
        // and gives the message.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    const bool isSaved = IMG_SavePNG(surface, file.c_str()) == 0;
    if (!isSaved) {
        error = fmt::format("cannot write {}: {}", file.string(), IMG_GetError());
    }
    // Frees only the surface; the borrowed pixels belong to the vector.
    SDL_FreeSurface(surface);
    return isSaved;
}

}  // namespace engine
