/*
 * Draws small UI scenes through a host without a window and checks pixels of the picture read
 * back. The fixture covers the whole canvas with a black panel, so a pixel that nothing else
 * reaches reads 0, 0, 0. Draw() runs a frame and then reads the screen, so a test sets up its
 * scene first and asks for pixels afterwards, with x from the left and y up from the bottom. The
 * text tests add a font backend and a default font to the same fixture.
 */
#include "support/UiSceneFixture.h"

#include "engine/effects/ParticleEffect.h"
#include "engine/host/HostPlatform.h"
#include "engine/host/sdl/SdlFontBackend.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontBackend.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Texture2D.h"

#include <memory>

namespace {

using namespace engine;

// Draws through the headless platform (the software renderer on an
// off-screen surface) on a 540x960 screen: the 1080x1920 reference at half
// scale, so canvas units are two pixels each.
class HeadlessRenderTest : public enginetest::UiSceneFixture {
protected:
    HeadlessRenderTest()
    {
        PlatformOptions options;
        options.width = 540;
        options.height = 960;
        std::string error;
        host = CreateHeadlessHost(options, error);
        EXPECT_NE(host, nullptr) << error;
        camera = GameObject::Create("Camera").GetComponent<Camera>();
        Panel("Background", *canvas, {}, {1080, 1920}, Color::Black());
    }
    // The screen size is static and outlives the fixture, so it goes back to 1080x1920 for tests
    // whose expected positions are in full-size pixels.
    ~HeadlessRenderTest() override { Screen::SetSize(1080, 1920); }

    ScreenPixels Draw()
    {
        Rt().Frame();
        ScreenPixels pixels;
        std::string error;
        EXPECT_TRUE(host->ReadScreen(pixels, error)) << error;
        return pixels;
    }

    std::unique_ptr<HostPlatform> host;
    Camera* camera = nullptr;
};

TEST_F(HeadlessRenderTest, SolidRectsLandWhereTheirRectsAreWithYUp)
{
    // 200x100 canvas units centred 300 units above the middle: pixels
    // 220..320 across, 605..655 up from the bottom.
    Panel("Red", *canvas, {0, 300}, {200, 100}, Color::FromHex(0xFF0000FF));
    const ScreenPixels pixels = Draw();
    ASSERT_EQ(pixels.width, 540);
    ASSERT_EQ(pixels.height, 960);
    EXPECT_EQ(pixels.At(270, 630), (Rgb8{255, 0, 0}));
    EXPECT_EQ(pixels.At(220, 605), (Rgb8{255, 0, 0}));
    // Edges are half open: 319 and 654 are the last pixels inside, 320 and 655 the first outside.
    EXPECT_EQ(pixels.At(319, 654), (Rgb8{255, 0, 0}));
    EXPECT_EQ(pixels.At(270, 655), (Rgb8{0, 0, 0}));
    EXPECT_EQ(pixels.At(270, 604), (Rgb8{0, 0, 0}));
    EXPECT_EQ(pixels.At(219, 630), (Rgb8{0, 0, 0}));
    EXPECT_EQ(pixels.At(320, 630), (Rgb8{0, 0, 0}));
    // Not where an unflipped y would put it.
    EXPECT_EQ(pixels.At(270, 960 - 630), (Rgb8{0, 0, 0}));
}

TEST_F(HeadlessRenderTest, GroupAlphaBlendsOverWhatIsBelow)
{
    GameObject& group = Box("Group", *canvas, {}, {400, 400});
    group.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Panel("White", group, {}, {400, 400}, Color::White());
    const Rgb8 centre = Draw().At(270, 480);
    // White at half alpha over black is 127.5; the tolerance leaves room for rounding in the
    // blend.
    EXPECT_NEAR(centre.r, 128, 2);
    EXPECT_NEAR(centre.g, 128, 2);
}

TEST_F(HeadlessRenderTest, MasksClipTheirContent)
{
    GameObject& viewport = Box("Viewport", *canvas, {}, {200, 200});
    viewport.AddComponent<RectMask>();
    // Unclipped, the panel would be 400 px wide, from 70 to 470; the mask's 200 units leave 220 to
    // 320.
    Panel("Wide", viewport, {}, {800, 100}, Color::FromHex(0x00FF00FF));
    const ScreenPixels pixels = Draw();
    EXPECT_EQ(pixels.At(270, 480), (Rgb8{0, 255, 0}));
    EXPECT_EQ(pixels.At(220, 480), (Rgb8{0, 255, 0}));
    EXPECT_EQ(pixels.At(319, 480), (Rgb8{0, 255, 0}));
    EXPECT_EQ(pixels.At(219, 480), (Rgb8{0, 0, 0}));
    EXPECT_EQ(pixels.At(320, 480), (Rgb8{0, 0, 0}));
}

TEST_F(HeadlessRenderTest, RotatedRectsDrawAsQuads)
{
    GameObject& diamond = Panel("Diamond", *canvas, {}, {200, 200}, Color::FromHex(0x0000FFFF));
    // The square's sides are 100 px. A point 45 px across and 45 up is inside it before the turn,
    // as 45 < 50, but outside the diamond, as 45 + 45 = 90 is more than its reach of about 70.7.
    diamond.GetTransform().SetLocalRotationZ(45.0f);
    const ScreenPixels pixels = Draw();
    EXPECT_EQ(pixels.At(270, 480), (Rgb8{0, 0, 255}));
    // Along an axis the diamond reaches 100 * sqrt(2) units (about 70 px).
    EXPECT_EQ(pixels.At(270 + 65, 480), (Rgb8{0, 0, 255}));
    // The corners of the unrotated square are outside it.
    EXPECT_EQ(pixels.At(270 + 45, 480 + 45), (Rgb8{0, 0, 0}));
}

TEST_F(HeadlessRenderTest, AHigherSortingOrderDrawsOnTop)
{
    GameObject& overlay = GameObject::Create("Overlay");
    overlay.AddComponent<RectTransform>();
    overlay.AddComponent<CanvasScaler>();
    overlay.AddComponent<Canvas>().SetSortingOrder(1);
    // Moves the overlay ahead of the fixture's canvas, so by hierarchy it would be drawn first and
    // covered; its sorting order of 1 alone puts it on top.
    overlay.SetSiblingIndex(0);
    Panel("Top", overlay, {}, {100, 100}, Color::FromHex(0xFFFF00FF));
    Panel("Bottom", *canvas, {}, {300, 300}, Color::FromHex(0xFF00FFFF));
    const ScreenPixels pixels = Draw();
    EXPECT_EQ(pixels.At(270, 480), (Rgb8{255, 255, 0}));
    // 60 px right of the middle is past the overlay panel's half width of 25 px and within the
    // lower panel's 75.
    EXPECT_EQ(pixels.At(270 + 60, 480), (Rgb8{255, 0, 255}));
}

TEST_F(HeadlessRenderTest, LiveParticlesDrawAsSquaresAndVanishWhenDone)
{
    GameObject& burst = Box("Burst", *canvas, {0, 300}, {10, 10});
    auto& effect = burst.AddComponent<ParticleEffect>();
    effect.SetCount(4);
    // With no speed the four squares of 50 px stay on the burst's own centre, at pixel (270, 630).
    effect.SetSpeed(0.0f, 0.0f);
    effect.SetSize(100.0f);
    effect.SetLifetime(0.05f);
    effect.SetColor(Color::FromHex(0xFF8000FF));
    effect.Play();
    ScreenPixels pixels = Draw();
    // Still nearly opaque after one frame of a 0.05 s life.
    const Rgb8 centre = pixels.At(270, 630);
    EXPECT_GT(centre.r, 150);
    EXPECT_EQ(centre.b, 0);
    EXPECT_EQ(pixels.At(270, 480), (Rgb8{0, 0, 0}));
    // Enough frames to outlast the 0.05 s life, after which the effect stops without being told
    // to.
    Rt().RunFrames(5);
    EXPECT_FALSE(effect.IsPlaying());
    pixels = Draw();
    EXPECT_EQ(pixels.At(270, 630), (Rgb8{0, 0, 0}));
}

// Red top left, green top right, blue bottom left, yellow bottom right.
std::shared_ptr<Sprite> QuadrantSprite()
{
    constexpr int size = 16;
    auto texture = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Row 0 of the texture is its bottom row. A picture drawn upside down would swap red
            // with blue and green with yellow.
            const bool isTop = y >= size / 2;
            const bool isLeft = x < size / 2;
            texture->SetPixel(x, y,
                              isTop ? (isLeft ? Color32{255, 0, 0, 255} : Color32{0, 255, 0, 255})
                                    : (isLeft ? Color32{0, 0, 255, 255} : Color32{255, 255, 0, 255}));
        }
    }
    return Sprite::Create(texture);
}

TEST_F(HeadlessRenderTest, ImagesDrawTheirSpriteTheRightWayUp)
{
    auto& image = Box("Picture", *canvas, {0, 0}, {400, 400}).AddComponent<Image>();
    image.SetSprite(QuadrantSprite());
    const ScreenPixels pixels = Draw();
    // 200 px square around (270, 480); sample each quadrant's middle.
    EXPECT_EQ(pixels.At(220, 530), (Rgb8{255, 0, 0}));
    EXPECT_EQ(pixels.At(320, 530), (Rgb8{0, 255, 0}));
    EXPECT_EQ(pixels.At(220, 430), (Rgb8{0, 0, 255}));
    EXPECT_EQ(pixels.At(320, 430), (Rgb8{255, 255, 0}));
    // The square's top edge is at 580, so 590 is just outside it.
    EXPECT_EQ(pixels.At(270, 590), (Rgb8{0, 0, 0}));
}

TEST_F(HeadlessRenderTest, FilledImagesDrawOnlyTheirFilledPart)
{
    auto& image = Box("Bar", *canvas, {0, 0}, {400, 100}).AddComponent<Image>();
    image.SetColor(Color::FromHex(0x00FF00FF));
    image.SetType(ImageType::Filled);
    image.SetFillMethod(FillMethod::Horizontal);
    image.SetFillOrigin(FillOrigin::Left);
    image.SetFillAmount(0.25f);
    const ScreenPixels pixels = Draw();
    // 200 px wide from x = 170: the first 50 px are filled.
    EXPECT_EQ(pixels.At(190, 480), (Rgb8{0, 255, 0}));
    EXPECT_EQ(pixels.At(250, 480), (Rgb8{0, 0, 0}));
}

class HeadlessTextTest : public HeadlessRenderTest {
protected:
    HeadlessTextTest()
    {
        // The base constructor has already run, so the host exists here. The destructor takes the
        // font and the backend away in reverse order, before the base class lets the host go.
        FontBackend::Install(std::make_unique<SdlFontBackend>());
        Font::SetDefault(Font::FromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    }
    ~HeadlessTextTest() override
    {
        Font::SetDefault(nullptr);
        FontBackend::Install(nullptr);
    }

    // Pixels inside the rect that are not the black background.
    static int Lit(const ScreenPixels& pixels, int x0, int y0, int x1, int y1)
    {
        int count = 0;
        // The upper bounds are exclusive, so (120, 605, 420, 655) covers exactly the label's
        // 300x50 px.
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                count += pixels.At(x, y) == Rgb8{0, 0, 0} ? 0 : 1;
            }
        }
        return count;
    }
};

TEST_F(HeadlessTextTest, LabelsDrawTheirTextInsideTheirRectInTheirColour)
{
    auto& label = Box("Label", *canvas, {0, 300}, {600, 100}).AddComponent<TextLabel>();
    label.SetText("Hello");
    label.SetFontSize(60.0f);
    label.SetColor(Color::FromHex(0xFF0000FF));
    label.SetHorizontalAlignment(HorizontalAlignment::Center);
    label.SetVerticalAlignment(VerticalAlignment::Middle);
    const ScreenPixels pixels = Draw();
    // The label spans x 120..420, y 605..655.
    EXPECT_GT(Lit(pixels, 120, 605, 420, 655), 200);
    // Nothing may be lit in the rows clear of the label; 5 px above and below it are left out as a
    // margin.
    EXPECT_EQ(Lit(pixels, 0, 0, 540, 600) + Lit(pixels, 0, 660, 540, 960), 0);
    bool isRed = true;
    for (int y = 605; y < 655; ++y) {
        for (int x = 120; x < 420; ++x) {
            const Rgb8 p = pixels.At(x, y);
            // Smoothed glyph edges are red mixed with black, so green and blue stay 0 at any
            // coverage. Blank pixels pass as well, which is why the count of lit pixels above is
            // needed.
            isRed = isRed && p.g == 0 && p.b == 0;
        }
    }
    EXPECT_TRUE(isRed);
}

TEST_F(HeadlessRenderTest, TheBackgroundIsTheMainCamerasColour)
{
    // Takes the fixture's black panel away along with the canvas, so the pixel read comes from
    // behind the UI.
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Draw().At(10, 10), (Rgb8{0, 0, 0}));
}

}  // namespace
