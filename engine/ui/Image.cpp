/*
 * Turns a sprite or a plain colour into coloured, textured triangles for one rect. BuildMesh
 * chooses the path by image type: simple and filled images first pass through DrawRect, which may
 * shrink the rect to the sprite's aspect, while sliced ones take the rect as given. The
 * rectangular paths end in AddQuad; a partial radial fill builds a triangle fan of its own. Meshes
 * are computed afresh from the current fields on each call, so the setters only have to record
 * that something changed, and they skip that when the value stays the same.
 */
#include "engine/ui/Image.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <numbers>

namespace engine {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Two counter-clockwise triangles (y up) covering `position`, textured with
// `uv`.
void AddQuad(std::vector<UiVertex>& mesh, Rect position, Rect uv, Color color)
{
    // Empty areas add no vertices. The sliced path relies on this for borders of zero width or
    // height.
    if (position.width <= 0.0f || position.height <= 0.0f) {
        return;
    }
    const UiVertex bottomLeft{position.Min(), uv.Min(), color};
    const UiVertex bottomRight{{position.XMax(), position.y}, {uv.XMax(), uv.y}, color};
    const UiVertex topRight{position.Max(), uv.Max(), color};
    const UiVertex topLeft{{position.x, position.YMax()}, {uv.x, uv.YMax()}, color};
    mesh.insert(mesh.end(), {bottomLeft, bottomRight, topRight, bottomLeft, topRight, topLeft});
}

// Shrinks a pair of borders proportionally when they do not fit `length`.
void FitBorders(float& low, float& high, float length)
{
    // Borders of 30 and 10 in a length of 20 are scaled by 0.5 to 15 and 5, so they meet without
    // overlapping and the middle gets no width. The test for a positive total keeps the division
    // away from zero.
    const float total = low + high;
    if (total > length && total > 0.0f) {
        const float scale = length / total;
        low *= scale;
        high *= scale;
    }
}

// Angles run counter-clockwise from the right edge, in radians. Bottom leaves the switch for the
// last return, which also gives a value outside the enum a defined result.
float StartAngle(FillOrigin origin)
{
    switch (origin) {
    case FillOrigin::Right:
        return 0.0f;
    case FillOrigin::Top:
        return kTwoPi * 0.25f;
    case FillOrigin::Left:
        return kTwoPi * 0.5f;
    case FillOrigin::Bottom:
        break;
    }
    return kTwoPi * 0.75f;
}

// Where a ray from the centre at `angle` leaves the square [-1, 1]^2.
Vector2 SquareEdgePoint(float angle)
{
    const float dx = std::cos(angle);
    const float dy = std::sin(angle);
    // Stretches the unit direction until its longer component reaches 1. At 45 degrees both
    // components are about 0.707, reach is about 1.414 and the point is the corner (1, 1). Sine
    // and cosine are never both zero, so the division holds; the clamps below remove rounding
    // overshoot.
    const float reach = 1.0f / std::max(std::fabs(dx), std::fabs(dy));
    return {math::Clamp(dx * reach, -1.0f, 1.0f), math::Clamp(dy * reach, -1.0f, 1.0f)};
}

}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> sprite)
{
    if (sprite == _sprite) {
        return;
    }
    _sprite = std::move(sprite);
    SetDirty();
    // The preferred size follows the sprite.
    if (auto* rect = RectTransform::Cast(&GetTransform())) {
        LayoutRebuilder::MarkDirty(*rect);
    }
}

void Image::SetType(ImageType type)
{
    if (type != _type) {
        _type = type;
        SetDirty();
    }
}

void Image::SetPreserveAspect(bool value)
{
    if (value != _preserveAspect) {
        _preserveAspect = value;
        SetDirty();
    }
}

void Image::SetFillMethod(FillMethod method)
{
    if (method != _fillMethod) {
        _fillMethod = method;
        SetDirty();
    }
}

void Image::SetFillOrigin(FillOrigin origin)
{
    if (origin != _fillOrigin) {
        _fillOrigin = origin;
        SetDirty();
    }
}

void Image::SetFillAmount(float amount)
{
    // Clamped before the comparison, so setting 1.5 on a full image counts as no change.
    amount = math::Clamp01(amount);
    if (amount != _fillAmount) {
        _fillAmount = amount;
        SetDirty();
    }
}

void Image::SetFillClockwise(bool value)
{
    if (value != _isFillClockwise) {
        _isFillClockwise = value;
        SetDirty();
    }
}

std::vector<UiVertex> Image::BuildMesh() const
{
    return BuildMesh(GetRectTransform().GetRect());
}

std::vector<UiVertex> Image::BuildMesh(Rect rect) const
{
    std::vector<UiVertex> mesh;
    switch (_type) {
    case ImageType::Simple:
        AddSimple(mesh, DrawRect(rect));
        break;
    case ImageType::Sliced:
        // Gets the undivided rect: preserveAspect has no effect on sliced images unless they were
        // to go through DrawRect.
        AddSliced(mesh, rect);
        break;
    case ImageType::Filled:
        AddFilled(mesh, DrawRect(rect));
        break;
    }
    return mesh;
}

Rect Image::DrawRect(Rect rect) const
{
    if (!_preserveAspect || _sprite == nullptr) {
        return rect;
    }
    const Vector2 native = _sprite->NativeSize();
    // A size of zero would divide by zero below or give an empty result, so the rect is returned
    // unchanged.
    if (native.x <= 0.0f || native.y <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) {
        return rect;
    }
    // The largest rect of the sprite's aspect inside the given one, centred.
    const float scale = std::min(rect.width / native.x, rect.height / native.y);
    // A 100 by 50 sprite in a 200 by 200 rect has scale min(2, 4) = 2, so it draws at 200 by 100,
    // moved up by 50 to sit in the middle.
    const Vector2 size = native * scale;
    const Vector2 offset = (rect.Size() - size) * 0.5f;
    return {rect.x + offset.x, rect.y + offset.y, size.x, size.y};
}

void Image::AddSimple(std::vector<UiVertex>& mesh, Rect rect) const
{
    const Rect uv = _sprite != nullptr ? _sprite->UvRect() : Rect{0, 0, 1, 1};
    AddQuad(mesh, rect, uv, GetColor());
}

void Image::AddSliced(std::vector<UiVertex>& mesh, Rect rect) const
{
    if (_sprite == nullptr || !_sprite->HasBorder() || _sprite->Texture() == nullptr) {
        AddSimple(mesh, rect);
        return;
    }
    // Borders keep their size in canvas units; only the middle stretches.
    Vector4 border = _sprite->BorderInCanvasUnits();
    // The components are left, bottom, right and top, so x pairs with z across the width and y
    // with w along the height.
    FitBorders(border.x, border.z, rect.width);
    FitBorders(border.y, border.w, rect.height);
    const Vector4 pixels = _sprite->Border();
    const Rect uv = _sprite->UvRect();
    const auto textureWidth = static_cast<float>(_sprite->Texture()->Width());
    const auto textureHeight = static_cast<float>(_sprite->Texture()->Height());

    const float xs[4] = {rect.x, rect.x + border.x, rect.XMax() - border.z, rect.XMax()};
    const float ys[4] = {rect.y, rect.y + border.y, rect.YMax() - border.w, rect.YMax()};
    // The texture cuts use the unshrunk border in texture pixels. When FitBorders has reduced the
    // drawn border, the whole corner of the sprite is still shown, only smaller.
    const float us[4] = {uv.x, uv.x + pixels.x / textureWidth, uv.XMax() - pixels.z / textureWidth, uv.XMax()};
    const float vs[4] = {uv.y, uv.y + pixels.y / textureHeight, uv.YMax() - pixels.w / textureHeight, uv.YMax()};
    // Rows go from bottom to top, columns from left to right. A sprite with only left and right
    // borders yields three quads, as its outer rows have no height.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            AddQuad(mesh, {xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]},
                    {us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]}, GetColor());
        }
    }
}

void Image::AddFilled(std::vector<UiVertex>& mesh, Rect rect) const
{
    const Rect uv = _sprite != nullptr ? _sprite->UvRect() : Rect{0, 0, 1, 1};
    if (_fillAmount <= 0.0f) {
        return;
    }
    const float amount = _fillAmount;
    switch (_fillMethod) {
    case FillMethod::Horizontal: {
        // Every origin other than Right fills from the left, including the default Bottom. With a
        // width of 200 and an amount of 0.25 from the right, the quad is 50 wide and starts at
        // 150. The texture rect is cut by the same share, so the sprite is uncovered rather than
        // squeezed.
        const bool fromRight = _fillOrigin == FillOrigin::Right;
        const float keep = 1.0f - amount;
        Rect position = rect;
        Rect texture = uv;
        position.width *= amount;
        texture.width *= amount;
        if (fromRight) {
            position.x += rect.width * keep;
            texture.x += uv.width * keep;
        }
        AddQuad(mesh, position, texture, GetColor());
        break;
    }
    case FillMethod::Vertical: {
        // Every origin other than Top fills from the bottom.
        const bool fromTop = _fillOrigin == FillOrigin::Top;
        const float keep = 1.0f - amount;
        Rect position = rect;
        Rect texture = uv;
        position.height *= amount;
        texture.height *= amount;
        if (fromTop) {
            position.y += rect.height * keep;
            texture.y += uv.height * keep;
        }
        AddQuad(mesh, position, texture, GetColor());
        break;
    }
    case FillMethod::Radial360:
        AddRadial(mesh, rect, uv);
        break;
    }
}

void Image::AddRadial(std::vector<UiVertex>& mesh, Rect rect, Rect uv) const
{
    // A full turn is the plain quad and needs no fan.
    if (_fillAmount >= 1.0f) {
        AddQuad(mesh, rect, uv, GetColor());
        return;
    }
    // The sweep runs in the unit square and is mapped onto the rect, so a
    // quarter fill covers exactly one quadrant whatever the aspect. Its
    // boundary is the start point, the square's corners inside the sweep
    // and the end point; the mesh is a fan from the centre through them.
    const float start = StartAngle(_fillOrigin);
    const float sweep = _fillAmount * kTwoPi;
    const float direction = _isFillClockwise ? -1.0f : 1.0f;
    std::vector<float> steps{0.0f};
    for (int corner = 0; corner < 4; ++corner) {
        // The corners lie at 45, 135, 225 and 315 degrees; step is how far the sweep travels to
        // reach each one. A clockwise fill from the bottom (270 degrees) meets them after 225,
        // 135, 45 and 315 degrees, so an amount of 0.5 keeps 45 and 135 and gives three triangles.
        // std::fmod keeps the sign of its first argument, hence the added turn for negative steps.
        const float cornerAngle = kTwoPi * (0.125f + 0.25f * static_cast<float>(corner));
        float step = std::fmod(direction * (cornerAngle - start), kTwoPi);
        if (step < 0.0f) {
            step += kTwoPi;
        }
        if (step > 0.0f && step < sweep) {
            steps.push_back(step);
        }
    }
    steps.push_back(sweep);
    // Corners were added in index order; the fan needs them in the order the sweep passes them, or
    // its triangles would overlap.
    std::sort(steps.begin(), steps.end());

    const Vector2 centre = rect.Center();
    const Vector2 uvCentre = uv.Center();
    auto vertexAt = [&](Vector2 unit) {
        return UiVertex{centre + Vector2::Scale(unit, rect.Size() * 0.5f),
                        uvCentre + Vector2::Scale(unit, uv.Size() * 0.5f), GetColor()};
    };
    const UiVertex middle = vertexAt({0.0f, 0.0f});
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        const UiVertex from = vertexAt(SquareEdgePoint(start + direction * steps[i]));
        const UiVertex to = vertexAt(SquareEdgePoint(start + direction * steps[i + 1]));
        // Keep every triangle counter-clockwise whichever way the fill runs.
        if (_isFillClockwise) {
            mesh.insert(mesh.end(), {middle, to, from});
        } else {
            mesh.insert(mesh.end(), {middle, from, to});
        }
    }
}

void Image::SetNativeSize()
{
    if (_sprite == nullptr) {
        return;
    }
    const Vector2 native = _sprite->NativeSize();
    RectTransform& rect = GetRectTransform();
    rect.SetSizeWithCurrentAnchors(Axis::Horizontal, native.x);
    rect.SetSizeWithCurrentAnchors(Axis::Vertical, native.y);
}

float Image::PreferredWidth() const
{
    return _sprite != nullptr ? _sprite->NativeSize().x : 0.0f;
}

float Image::PreferredHeight() const
{
    return _sprite != nullptr ? _sprite->NativeSize().y : 0.0f;
}

void Image::Fields(FieldVisitor& visitor)
{
    Graphic::Fields(visitor);
    visitor.Field("sprite", _sprite);
    visitor.Field("imageType", _type);
    visitor.Field("preserveAspect", _preserveAspect);
    visitor.Field("fillMethod", _fillMethod);
    visitor.Field("fillOrigin", _fillOrigin);
    visitor.Field("fillAmount", _fillAmount);
    visitor.Field("fillClockwise", _isFillClockwise);
    if (visitor.IsReading()) {
        // The value read has bypassed the clamp in SetFillAmount.
        _fillAmount = math::Clamp01(_fillAmount);
        SetDirty();
    }
}

}  // namespace engine
