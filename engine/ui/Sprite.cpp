/*
 * Turns a region of a texture into what drawing it needs: UVs for sampling, and a size and
 * nine-slice borders in canvas units. The getters work these out from the stored pixels on each
 * call, so nothing derived has to be kept in step. An accepted change bumps both the sprite's own
 * revision and the scene-wide one.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/SceneRevision.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect region, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border)
{
    auto sprite = std::make_shared<Sprite>();
    sprite->_texture = std::move(texture);
    sprite->SetRegion(region);
    sprite->_pivot = pivot;
    sprite->SetPixelsPerUnit(pixelsPerUnit);
    sprite->SetBorder(border);
    return sprite;
}

std::vector<std::shared_ptr<Asset>> Sprite::Parts() const
{
    if (_texture == nullptr) {
        return {};
    }
    return {_texture};
}

void Sprite::SetTexture(std::shared_ptr<Texture2D> texture)
{
    _texture = std::move(texture);
    ++_revision;
    SceneRevision::Bump();
}

Rect Sprite::Region() const
{
    // Both sides must be positive: a region of 64 by 0 counts as unset and gives the whole
    // texture, or an empty rect without one.
    if (_region.z > 0 && _region.w > 0) {
        return {_region.x, _region.y, _region.z, _region.w};
    }
    if (_texture == nullptr) {
        return {};
    }
    return {0, 0, static_cast<float>(_texture->Width()), static_cast<float>(_texture->Height())};
}

void Sprite::SetRegion(Rect region)
{
    _region = {region.x, region.y, region.width, region.height};
    ++_revision;
    SceneRevision::Bump();
}

void Sprite::SetPivot(Vector2 pivot)
{
    _pivot = pivot;
    ++_revision;
    SceneRevision::Bump();
}

void Sprite::SetPixelsPerUnit(float pixelsPerUnit)
{
    // A density of zero or less has no meaningful size; keep the last good one.
    if (pixelsPerUnit > 0.0f) {
        _pixelsPerUnit = pixelsPerUnit;
        ++_revision;
        SceneRevision::Bump();
    }
}

void Sprite::SetBorder(Vector4 border)
{
    _border = {std::max(border.x, 0.0f), std::max(border.y, 0.0f), std::max(border.z, 0.0f), std::max(border.w, 0.0f)};
    ++_revision;
    SceneRevision::Bump();
}

Rect Sprite::UvRect() const
{
    const Rect region = Region();
    if (_texture == nullptr || _texture->IsEmpty()) {
        return {0, 0, 1, 1};
    }
    const auto width = static_cast<float>(_texture->Width());
    const auto height = static_cast<float>(_texture->Height());
    // A region at (64, 0) of 32 by 32 in a 128 by 64 texture gives (0.5, 0, 0.25, 0.5).
    return {region.x / width, region.y / height, region.width / width, region.height / height};
}

Vector2 Sprite::NativeSize() const
{
    // 200 pixels at 50 pixels per unit make 400 canvas units.
    return Region().Size() * (kReferencePixelsPerUnit / _pixelsPerUnit);
}

Vector4 Sprite::BorderInCanvasUnits() const
{
    const float scale = kReferencePixelsPerUnit / _pixelsPerUnit;
    return {_border.x * scale, _border.y * scale, _border.z * scale, _border.w * scale};
}

void Sprite::Fields(FieldVisitor& visitor)
{
    visitor.Field("texture", _texture);
    visitor.Field("rect", _region);
    visitor.Field("pivot", _pivot);
    visitor.Field("pixelsPerUnit", _pixelsPerUnit);
    visitor.Field("border", _border);
    if (visitor.IsReading()) {
        // Negated so that NaN is replaced too; the size getters divide by this value.
        if (!(_pixelsPerUnit > 0.0f)) {
            _pixelsPerUnit = kReferencePixelsPerUnit;
        }
        // Clamps the borders just read and bumps the revisions once for all the fields, which the
        // visitor wrote without the setters.
        SetBorder(_border);
    }
}

}  // namespace engine
