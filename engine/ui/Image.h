// An image: a sprite (or a plain colour) drawn in a rect, stretched, nine-
// sliced or partly filled. BuildMesh() computes what to draw; the renderer
// and the tests use the same geometry.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElementSource.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <vector>

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Where a fill starts. Horizontal fills use Left or Right, vertical fills
// Bottom or Top; a radial fill starts from the middle of that edge.
enum class FillOrigin { Bottom, Right, Top, Left };

constexpr auto EnumEntries(ImageType)
{
    using namespace std::string_view_literals;
    return std::array{std::pair{ImageType::Simple, "Simple"sv}, std::pair{ImageType::Sliced, "Sliced"sv},
                      std::pair{ImageType::Filled, "Filled"sv}};
}
constexpr auto EnumEntries(FillMethod)
{
    using namespace std::string_view_literals;
    return std::array{std::pair{FillMethod::Horizontal, "Horizontal"sv}, std::pair{FillMethod::Vertical, "Vertical"sv},
                      std::pair{FillMethod::Radial360, "Radial360"sv}};
}
constexpr auto EnumEntries(FillOrigin)
{
    using namespace std::string_view_literals;
    return std::array{std::pair{FillOrigin::Bottom, "Bottom"sv}, std::pair{FillOrigin::Right, "Right"sv},
                      std::pair{FillOrigin::Top, "Top"sv}, std::pair{FillOrigin::Left, "Left"sv}};
}

// One corner of a drawn triangle: a position in the rect's local space,
// texture coordinates (0..1, bottom-left origin) and the vertex colour.
struct UiVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

class Image : public Graphic, public LayoutElementSource {
public:
    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    ImageType Type() const { return _type; }
    void SetType(ImageType type);
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool value);
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method);
    FillOrigin GetFillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(FillOrigin origin);
    // 0..1; values outside are clamped.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    bool IsFillClockwise() const { return _isFillClockwise; }
    void SetFillClockwise(bool value);

    // The triangles to draw, three vertices each, in the rect's local
    // space, coloured with the image colour. Without a sprite the UVs span
    // 0..1 and the renderer fills with a white texture.
    std::vector<UiVertex> BuildMesh() const;
    // The same for a given rect, for callers without a scene object.
    std::vector<UiVertex> BuildMesh(Rect rect) const;

    // Resizes the rect to the sprite's native size.
    void SetNativeSize();
    // The sprite's native size is what the image asks of a layout.
    float PreferredWidth() const override;
    float PreferredHeight() const override;

    void Fields(FieldVisitor& visitor) override;

private:
    Rect DrawRect(Rect rect) const;
    void AddSimple(std::vector<UiVertex>& mesh, Rect rect) const;
    void AddSliced(std::vector<UiVertex>& mesh, Rect rect) const;
    void AddFilled(std::vector<UiVertex>& mesh, Rect rect) const;
    void AddRadial(std::vector<UiVertex>& mesh, Rect rect, Rect uv) const;

    std::shared_ptr<Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    bool _preserveAspect = false;
    FillMethod _fillMethod = FillMethod::Radial360;
    FillOrigin _fillOrigin = FillOrigin::Bottom;
    float _fillAmount = 1.0f;
    bool _isFillClockwise = true;
};

}  // namespace engine
