/*
 * Builds the triangle mesh of a UI image in its simple, sliced and filled forms and checks it by
 * geometry. A test sets the sprite and options on one shared image, calls BuildMesh, and measures
 * the result with the helpers at the top. Summed area and bounds are used together, since the
 * right area inside the right bounds leaves no room for gaps. Expected positions are in the rect's
 * local space, with the origin at its centre, and UVs are fractions of a 64 by 64 texture.
 */
#include "support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace {

using namespace engine;

// Twice the signed area of a triangle: positive when counter-clockwise.
float DoubleArea(const UiVertex& a, const UiVertex& b, const UiVertex& c)
{
    // For (0,0), (1,0), (0,1) this gives 1*1 - 0*0 = 1, an area of one half. Swapping the last two
    // corners gives -1.
    return (b.position.x - a.position.x) * (c.position.y - a.position.y) -
           (c.position.x - a.position.x) * (b.position.y - a.position.y);
}

// Adds up the triangles and checks the winding of each on the way. Overlapping triangles count
// twice, so a total equal to the expected area also speaks against overlap. The small negative
// limit lets triangles of no area pass despite rounding.
float MeshArea(const std::vector<UiVertex>& mesh)
{
    // A googletest ASSERT can only be used in a function that returns void, so a wrong count is
    // reported here and the sum goes on over the whole triangles.
    EXPECT_EQ(mesh.size() % 3, 0u);
    float area = 0.0f;
    // Written as i + 2 < size, the test holds no unsigned subtraction that could wrap on an empty
    // mesh, and a leftover vertex or two is not read.
    for (std::size_t i = 0; i + 2 < mesh.size(); i += 3) {
        const float twice = DoubleArea(mesh[i], mesh[i + 1], mesh[i + 2]);
        EXPECT_GE(twice, -0.001f) << "triangle " << i / 3 << " is clockwise";
        area += twice * 0.5f;
    }
    return area;
}

Rect Bounds(const std::vector<UiVertex>& mesh)
{
    // The limits start inside out, so the first vertex replaces both. An empty mesh leaves them
    // that way and gives a rect of negative size.
    Vector2 low{1e9f, 1e9f};
    Vector2 high{-1e9f, -1e9f};
    for (const UiVertex& v : mesh) {
        low = {std::min(low.x, v.position.x), std::min(low.y, v.position.y)};
        high = {std::max(high.x, v.position.x), std::max(high.y, v.position.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Quad i of a mesh made of quads: its position and UV rects.
std::pair<Rect, Rect> Quad(const std::vector<UiVertex>& mesh, std::size_t index)
{
    // A quad is two triangles with six vertices of their own, so quad 8 is vertices 48 to 53. The
    // range is not checked here: the mesh must hold at least (index + 1) * 6 vertices.
    const std::vector<UiVertex> quad(mesh.begin() + static_cast<std::ptrdiff_t>(index * 6),
                                     mesh.begin() + static_cast<std::ptrdiff_t>(index * 6 + 6));
    Vector2 uvLow{1e9f, 1e9f};
    Vector2 uvHigh{-1e9f, -1e9f};
    for (const UiVertex& v : quad) {
        uvLow = {std::min(uvLow.x, v.uv.x), std::min(uvLow.y, v.uv.y)};
        uvHigh = {std::max(uvHigh.x, v.uv.x), std::max(uvHigh.y, v.uv.y)};
    }
    return {Bounds(quad), {uvLow.x, uvLow.y, uvHigh.x - uvLow.x, uvHigh.y - uvLow.y}};
}

// Each side is a separate EXPECT, so one failure shows all the sides that are off, labelled with
// the given text.
void ExpectRectNear(Rect actual, Rect expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

class ImageMeshTest : public enginetest::EngineFixture {
protected:
    ImageMeshTest()
    {
        GameObject& object = GameObject::Create("Image");
        rect = &object.AddComponent<RectTransform>();
        // This size is behind most of the numbers below: the rect runs from (-100, -50) to (100,
        // 50) and has an area of 20000.
        rect->SetSizeDelta({200, 100});
        image = &object.AddComponent<Image>();
    }

    // A 64x64 sheet; the sprite shows a region of it.
    std::shared_ptr<Sprite> SheetSprite(Rect region, float pixelsPerUnit = 100.0f, Vector4 border = {})
    {
        // The region and the border are in pixels of the sheet, so an expected UV is the pixel
        // position divided by 64.
        return Sprite::Create(std::make_shared<Texture2D>(64, 64), region, {0.5f, 0.5f}, pixelsPerUnit, border);
    }

    RectTransform* rect = nullptr;
    Image* image = nullptr;
};

TEST_F(ImageMeshTest, SimpleImageIsOneQuadOverTheRectWithTheSpriteRegionAsUvs)
{
    // The region starts at 16/64 = 0.25 and 32/64 = 0.5, and spans 32/64 = 0.5 by 16/64 = 0.25.
    image->SetSprite(SheetSprite({16, 32, 32, 16}));
    image->SetColor({1, 0, 0, 0.5f});
    const std::vector<UiVertex> mesh = image->BuildMesh();
    ASSERT_EQ(mesh.size(), 6u);
    const auto [position, uv] = Quad(mesh, 0);
    ExpectRectNear(position, {-100, -50, 200, 100}, "position");
    ExpectRectNear(uv, {0.25f, 0.5f, 0.5f, 0.25f}, "uv");
    EXPECT_NEAR(MeshArea(mesh), 200.0f * 100.0f, 0.01f);
    for (const UiVertex& v : mesh) {
        EXPECT_EQ(v.color, (Color{1, 0, 0, 0.5f}));
    }
}

TEST_F(ImageMeshTest, ImageWithoutSpriteFillsTheRectWithFullUvs)
{
    const std::vector<UiVertex> mesh = image->BuildMesh();
    ASSERT_EQ(mesh.size(), 6u);
    ExpectRectNear(Quad(mesh, 0).second, {0, 0, 1, 1}, "uv");
}

TEST_F(ImageMeshTest, PreserveAspectFitsTheSpriteCentredInTheRect)
{
    image->SetSprite(SheetSprite({0, 0, 32, 64}));  // twice as tall as wide
    image->SetPreserveAspect(true);
    // The height is the limit: 100 high at half as wide gives 50, and centring it puts the left
    // edge at -25.
    const auto [position, uv] = Quad(image->BuildMesh(), 0);
    ExpectRectNear(position, {-25, -50, 50, 100}, "position");
}

// The scale is 100 divided by the sprite's pixels per unit, so a sprite with 50 pixels per unit
// draws its borders twice as large. The UVs do not change with it, because they depend on pixels
// alone.
TEST_F(ImageMeshTest, SlicedImageIsNineQuadsWithBordersScaledByPixelDensity)
{
    struct Case {
        float pixelsPerUnit;
        float scale;  // canvas units per border pixel
    };
    for (const Case c : {Case{100.0f, 1.0f}, Case{50.0f, 2.0f}, Case{200.0f, 0.5f}}) {
        SCOPED_TRACE(c.pixelsPerUnit);
        const Vector4 border{8, 4, 12, 16};  // left, bottom, right, top
        image->SetSprite(SheetSprite({0, 0, 64, 64}, c.pixelsPerUnit, border));
        image->SetType(ImageType::Sliced);
        const std::vector<UiVertex> mesh = image->BuildMesh();
        ASSERT_EQ(mesh.size(), 9u * 6u);
        EXPECT_NEAR(MeshArea(mesh), 200.0f * 100.0f, 0.05f);

        // Quads run left to right, bottom row first.
        const auto [bottomLeft, bottomLeftUv] = Quad(mesh, 0);
        ExpectRectNear(bottomLeft, {-100, -50, 8 * c.scale, 4 * c.scale}, "bottom-left corner");
        ExpectRectNear(bottomLeftUv, {0, 0, 8.0f / 64, 4.0f / 64}, "bottom-left uv");
        const auto [topRight, topRightUv] = Quad(mesh, 8);
        ExpectRectNear(topRight, {100 - 12 * c.scale, 50 - 16 * c.scale, 12 * c.scale, 16 * c.scale}, "top-right");
        ExpectRectNear(topRightUv, {1 - 12.0f / 64, 1 - 16.0f / 64, 12.0f / 64, 16.0f / 64}, "top-right uv");
        // Quad 4 is the middle of the three by three grid. The borders take 8 + 12 across and 4 +
        // 16 up, 20 both ways, leaving 44 of the 64 pixels. At scale 2 the centre starts at (-84,
        // -42) and is 160 by 60.
        const auto [middle, middleUv] = Quad(mesh, 4);
        ExpectRectNear(middle, {-100 + 8 * c.scale, -50 + 4 * c.scale, 200 - 20 * c.scale, 100 - 20 * c.scale},
                       "centre");
        ExpectRectNear(middleUv, {8.0f / 64, 4.0f / 64, 44.0f / 64, 44.0f / 64}, "centre uv");
    }
}

TEST_F(ImageMeshTest, SlicedBordersShrinkProportionallyWhenTheRectIsSmallerThanThem)
{
    // Left and right ask for 30 + 10 = 40 in a width of 20, so both are halved, to 15 and 5. The
    // axes shrink separately: bottom and top need 20 of 100 and keep their 10.
    image->SetSprite(SheetSprite({0, 0, 64, 64}, 100.0f, {30, 10, 10, 10}));
    image->SetType(ImageType::Sliced);
    rect->SetSizeDelta({20, 100});
    const std::vector<UiVertex> mesh = image->BuildMesh();
    // The middle column has no width left: six quads remain.
    ASSERT_EQ(mesh.size(), 6u * 6u);
    // With the middle column left out, quad 1 is the right column. The two meet at x = 5 and fill
    // the width from -10 to 10.
    ExpectRectNear(Quad(mesh, 0).first, {-10, -50, 15, 10}, "left column");
    ExpectRectNear(Quad(mesh, 1).first, {5, -50, 5, 10}, "right column");
}

// A fill crops the picture and does not squeeze it: the UVs are cut by the same share and on the
// same side as the position. Filling half from the right keeps x from 0 to 100 and u from 0.5 to
// 1.
TEST_F(ImageMeshTest, LinearFillsCoverTheFilledPartFromTheirOrigin)
{
    struct Case {
        FillMethod method;
        FillOrigin origin;
        Rect covered;
        Rect uv;
    };
    const Case cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, {-100, -50, 100, 100}, {0, 0, 0.5f, 1}},
        {FillMethod::Horizontal, FillOrigin::Right, {0, -50, 100, 100}, {0.5f, 0, 0.5f, 1}},
        {FillMethod::Vertical, FillOrigin::Bottom, {-100, -50, 200, 50}, {0, 0, 1, 0.5f}},
        {FillMethod::Vertical, FillOrigin::Top, {-100, 0, 200, 50}, {0, 0.5f, 1, 0.5f}},
    };
    image->SetSprite(SheetSprite({0, 0, 64, 64}));
    image->SetType(ImageType::Filled);
    image->SetFillAmount(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.method) + " from " + EnumName(c.origin));
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        const std::vector<UiVertex> mesh = image->BuildMesh();
        ASSERT_EQ(mesh.size(), 6u);
        EXPECT_NEAR(MeshArea(mesh), 200.0f * 100.0f * 0.5f, 0.01f);
        const auto [position, uv] = Quad(mesh, 0);
        ExpectRectNear(position, c.covered, "position");
        ExpectRectNear(uv, c.uv, "uv");
    }
}

// The sweep starts at the middle of the origin's edge and turns about the centre. A quadrant is
// 100 by 50, or 5000, which equals a quarter of the whole area, so matching both area and bounds
// means the quadrant is filled completely.
TEST_F(ImageMeshTest, RadialQuarterFillCoversTheQuadrantAfterItsOrigin)
{
    struct Case {
        FillOrigin origin;
        bool isClockwise;
        Rect quadrant;
    };
    const Case cases[] = {
        {FillOrigin::Top, true, {0, 0, 100, 50}},          // 12 to 3 o'clock
        {FillOrigin::Top, false, {-100, 0, 100, 50}},      // 12 to 9 o'clock
        {FillOrigin::Bottom, true, {-100, -50, 100, 50}},  // 6 to 9 o'clock
        {FillOrigin::Right, true, {0, -50, 100, 50}},      // 3 to 6 o'clock
        {FillOrigin::Left, false, {-100, -50, 100, 50}},   // 9 to 6 o'clock
    };
    // No sprite is set, so the UVs run from 0 to 1 over the whole rect, which the check on each
    // vertex relies on. The middle of the top edge, (0, 50), must have the UV (0.5, 1).
    image->SetType(ImageType::Filled);
    image->SetFillMethod(FillMethod::Radial360);
    image->SetFillAmount(0.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.origin) + (c.isClockwise ? " clockwise" : " counter-clockwise"));
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.isClockwise);
        const std::vector<UiVertex> mesh = image->BuildMesh();
        ASSERT_FALSE(mesh.empty());
        EXPECT_NEAR(MeshArea(mesh), 200.0f * 100.0f * 0.25f, 0.05f);
        ExpectRectNear(Bounds(mesh), c.quadrant, "covered quadrant");
        for (const UiVertex& v : mesh) {
            // UVs follow positions across the whole rect.
            EXPECT_NEAR(v.uv.x, (v.position.x + 100) / 200, 1e-4f);
            EXPECT_NEAR(v.uv.y, (v.position.y + 50) / 100, 1e-4f);
        }
    }
}

TEST_F(ImageMeshTest, RadialFillAreaFollowsTheAmount)
{
    image->SetType(ImageType::Filled);
    image->SetFillMethod(FillMethod::Radial360);
    image->SetFillOrigin(FillOrigin::Bottom);
    // Other amounts would not suit this check. A sixteenth of a turn from an edge's middle sweeps
    // about 0.052 of the unit square and not 0.0625, because the border is straight and not a
    // circle.
    for (const float amount : {0.0f, 0.125f, 0.5f, 0.75f, 1.0f}) {
        SCOPED_TRACE(amount);
        image->SetFillAmount(amount);
        const std::vector<UiVertex> mesh = image->BuildMesh();
        EXPECT_EQ(mesh.empty(), amount == 0.0f);
        // In the unit square the swept area is proportional at every
        // multiple of an eighth turn, and the rect is a linear map of it.
        EXPECT_NEAR(MeshArea(mesh), 200.0f * 100.0f * amount, 0.05f);
    }
    // Clockwise from the bottom runs through 9 o'clock up to 12, so the left half is covered, with
    // x from -100 to 0.
    image->SetFillAmount(0.5f);
    image->SetFillClockwise(true);
    ExpectRectNear(Bounds(image->BuildMesh()), {-100, -50, 100, 100}, "clockwise half from the bottom");
}

TEST_F(ImageMeshTest, NativeSizeUsesPixelsPerUnit)
{
    // At 50 pixels per unit each pixel takes two canvas units, so 40 by 20 pixels become 80 by 40.
    // The preferred sizes already say so while the rect is still 200 by 100, and SetNativeSize
    // then writes them to the rect.
    image->SetSprite(SheetSprite({0, 0, 40, 20}, 50.0f));
    EXPECT_EQ(image->PreferredWidth(), 80.0f);
    EXPECT_EQ(image->PreferredHeight(), 40.0f);
    image->SetNativeSize();
    EXPECT_EQ(rect->GetRect().Size(), (Vector2{80, 40}));
}

}  // namespace
