// A sprite: a region of a texture with a pivot, a pixel density and
// nine-slice borders. Images draw sprites; many sprites may share one
// texture (a sheet).
#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/ui/Texture2D.h"

#include <memory>

namespace engine {

// Sprite pixels per canvas unit at which a sprite is drawn at its native
// size: a sprite with 100 pixels per unit is as many canvas units wide as
// it has pixels.
constexpr float kReferencePixelsPerUnit = 100.0f;

class Sprite : public Asset {
public:
    Sprite() = default;

    // A sprite showing `region` (pixels, bottom-left origin) of the texture;
    // an empty region means the whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect region = {},
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = kReferencePixelsPerUnit,
                                          Vector4 border = {});

    const std::shared_ptr<Texture2D>& Texture() const { return _texture; }
    // A sprite file also answers for its texture.
    std::vector<std::shared_ptr<Asset>> Parts() const override;
    void SetTexture(std::shared_ptr<Texture2D> texture);

    // The region in texture pixels; the whole texture when none was set.
    Rect Region() const;
    void SetRegion(Rect region);
    // The pivot as a fraction of the region (0,0 bottom-left).
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 pivot);
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    void SetPixelsPerUnit(float pixelsPerUnit);
    // Nine-slice borders in pixels: x left, y bottom, z right, w top.
    Vector4 Border() const { return _border; }
    void SetBorder(Vector4 border);
    bool HasBorder() const { return _border.x > 0 || _border.y > 0 || _border.z > 0 || _border.w > 0; }

    // The region as UVs (0..1, bottom-left origin) of the texture.
    Rect UvRect() const;
    // Size in canvas units when drawn at its native size.
    Vector2 NativeSize() const;
    // The borders in canvas units (pixels scaled by the reference density
    // over this sprite's own).
    Vector4 BorderInCanvasUnits() const;

    void Fields(FieldVisitor& visitor) override;

    // Counts changes to the sprite's texture, region, pivot, density or border.
    std::uint64_t Revision() const { return _revision; }

private:
    std::uint64_t _revision = 0;
    std::shared_ptr<Texture2D> _texture;
    // x, y, width, height in pixels; zero width or height means the whole
    // texture.
    Vector4 _region;
    Vector2 _pivot{0.5f, 0.5f};
    float _pixelsPerUnit = kReferencePixelsPerUnit;
    Vector4 _border;
};

}  // namespace engine
