// Redrawing only what changed must leave exactly the pixels a full redraw
// would. Two renderers draw the same scene onto two off-screen surfaces, one
// redrawing everything each time and one only the damaged parts; after each
// change of a table of scene changes, applied one after another, their
// pictures are compared byte for byte. The second is shown as a window
// shows a software picture: only what changed is copied to a surface of
// the window's pixel format, which must then hold the full redraw's pixels
// too, border and all.
#include "support/UiSceneFixture.h"

#include "engine/core/GameObject.h"
#include "engine/host/sdl/SdlFontBackend.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareScreen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontBackend.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Texture2D.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace engine;

// Half of 1080x1920, the size the scene is laid out for, so two canvas units make one pixel while
// the screen has this full size.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// A software renderer on a surface of its own.
struct Screenful {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> renderer;

    // Each step needs the one before it; if one fails, renderer stays null, which
    // ExpectEveryChangeToMatch checks before it draws.
    explicit Screenful(bool isPartial)
    {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (sdl != nullptr) {
            renderer = std::make_unique<SdlRenderer>(sdl);
            renderer->SetPartialRedraws(isPartial);
            renderer->SetSoftwareTarget(surface);
        }
    }
    ~Screenful()
    {
        // Torn down from the top: the SdlRenderer was built on the SDL renderer, which draws into
        // the surface but does not own it.
        renderer.reset();
        if (sdl != nullptr) {
            SDL_DestroyRenderer(sdl);
        }
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
        }
    }
    Screenful(const Screenful&) = delete;
    Screenful& operator=(const Screenful&) = delete;

    ScreenPixels Draw(const Scene& scene)
    {
        renderer->Draw(scene);
        // SDL queues drawing commands, so they are flushed here to have the finished picture in
        // the surface itself, which SurfacePixels reads without going through the renderer.
        SDL_RenderFlush(sdl);
        ScreenPixels pixels;
        std::string error;
        EXPECT_TRUE(renderer->ReadPixels(pixels, error)) << error;
        return pixels;
    }
};

// The whole of a surface, border and all, as ScreenPixels.
ScreenPixels SurfacePixels(SDL_Surface* surface)
{
    ScreenPixels pixels;
    // Brings the two formats that get compared, ARGB8888 and RGB888, to one byte order. The
    // conversion makes a new surface, freed below; the caller's own is left alone.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) {
        ADD_FAILURE() << SDL_GetError();
        return pixels;
    }
    pixels.width = rgba->w;
    pixels.height = rgba->h;
    pixels.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because SDL may pad rows: pitch is the distance in bytes from one row
        // to the next and can be more than w * 4.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy_n(row, rgba->w * 4, pixels.rgba.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return pixels;
}

// A software screen shown as a window shows it: after each draw, what
// changed is copied to a surface in the window system's 24-bit format,
// which starts out in a colour the scene never draws.
struct Shown {
    std::unique_ptr<SoftwareScreen> screen;
    SDL_Surface* window = nullptr;

    Shown()
    {
        std::string error;
        screen = SoftwareScreen::Create(kWidth, kHeight, error);
        EXPECT_NE(screen, nullptr) << error;
        window = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
        EXPECT_NE(window, nullptr) << SDL_GetError();
        if (window != nullptr) {
            // A pixel that the first copy leaves out keeps this colour and shows up as a
            // difference from the full redraw.
            SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0x12, 0xFE, 0x34));
        }
    }
    ~Shown()
    {
        screen.reset();
        if (window != nullptr) {
            SDL_FreeSurface(window);
        }
    }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

    SdlRenderer& Renderer() { return screen->Renderer(); }

    // Copying straight after the draw keeps the window in step with the renderer. The pixels
    // returned are the renderer's own; the window's are read separately with SurfacePixels.
    ScreenPixels Draw(const Scene& scene)
    {
        screen->Renderer().Draw(scene);
        std::vector<SDL_Rect> copied;
        std::string error;
        EXPECT_TRUE(screen->CopyChanged(*window, false, copied, error)) << error;
        ScreenPixels pixels;
        EXPECT_TRUE(screen->Renderer().ReadPixels(pixels, error)) << error;
        return pixels;
    }
};

std::shared_ptr<Texture2D> Checkers(int size, Color32 a, Color32 b)
{
    auto texture = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Squares of 4x4 texels, starting with a at (0, 0): x = 4, y = 0 gives (1 + 0) % 2 =
            // 1, hence b.
            texture->SetPixel(x, y, ((x / 4 + y / 4) % 2) == 0 ? a : b);
        }
    }
    return texture;
}

// The first pixel where two pictures differ, as "x,y", or "" when none.
std::string FirstDifference(const ScreenPixels& a, const ScreenPixels& b)
{
    if (a.width != b.width || a.height != b.height) {
        return "size";
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (!(a.At(x, y) == b.At(x, y))) {
                const Rgb8 p = a.At(x, y);
                const Rgb8 q = b.At(x, y);
                // The labels follow the argument order, so callers pass the full redraw's picture
                // first. Rgb8 carries no alpha, so alpha is not compared; the window's format has
                // none to compare.
                return fmt::format("{},{}: full {},{},{} partial {},{},{}", x, y, p.r, p.g, p.b, q.r, q.g, q.b);
            }
        }
    }
    return "";
}

class PartialRedrawTest : public enginetest::UiSceneFixture {
protected:
    PartialRedrawTest()
    {
        // The size is set before the scene is built, and the font before its labels. The renderers
        // are members and already exist at this point.
        Screen::SetSize(kWidth, kHeight);
        FontBackend::Install(std::make_unique<SdlFontBackend>());
        Font::SetDefault(Font::FromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        BuildScene();
    }
    ~PartialRedrawTest() override
    {
        // Members are destroyed after this body, so both renderers are dropped by hand to have
        // them gone before the font and its backend. The members' own destructors then find these
        // pointers empty.
        full.renderer.reset();
        partial.screen.reset();
        Font::SetDefault(nullptr);
        FontBackend::Install(nullptr);
        Screen::SetSize(1080, 1920);
    }

    Image& AddImage(const std::string& name, GameObject& parent, Vector2 centre, Vector2 size, Color color)
    {
        auto& image = Box(name, parent, centre, size).AddComponent<Image>();
        image.SetColor(color);
        return image;
    }

    // Several parts overlap: the half-transparent veil covers x 100 to 250, y 450 to 650 of the
    // picture and a corner of the button, so redrawing one of them involves the others. The
    // pointers kept here are the handles through which the table of changes reaches the scene.
    void BuildScene()
    {
        camera = Camera::Main();
        backdrop = &AddImage("Backdrop", *canvas, {}, {1080, 1920}, Color::FromHex(0x203040FF));
        button = &AddImage("Button", *canvas, {-200, 600}, {400, 160}, Color::FromHex(0xE0E0E0FF));
        Label("Caption", button->GetGameObject(), {}, "Press me");
        texture = Checkers(32, {255, 0, 0, 255}, {0, 0, 255, 255});
        picture = &AddImage("Picture", *canvas, {250, 600}, {300, 300}, Color::White());
        picture->SetSprite(Sprite::Create(texture));
        veil = &AddImage("Veil", *canvas, {100, 500}, {300, 300}, Color{0.0f, 1.0f, 0.0f, 0.5f});
        spinner = &AddImage("Spinner", *canvas, {-300, 100}, {150, 150}, Color::FromHex(0xFFA000FF));
        spinner->GetTransform().SetLocalRotationZ(30.0f);
        GameObject& viewport = Box("Viewport", *canvas, {0, -400}, {800, 500});
        viewport.AddComponent<RectMask>();
        mask = viewport.GetComponent<RectMask>();
        content = &Box("Content", viewport, {}, {800, 1200});
        for (int i = 0; i < 6; ++i) {
            // Centres run from 500 down to -500. Through the mask, which reaches 250 each way,
            // rows 2 and 3 show whole, rows 1 and 4 by a strip of 25 units, and rows 0 and 5 not
            // at all.
            const float y = 500.0f - static_cast<float>(i) * 200.0f;
            Image& row = AddImage("Row " + std::to_string(i), *content, {0, y}, {700, 150},
                                  i % 2 == 0 ? Color::FromHex(0x4080C0FF) : Color::FromHex(0xC08040FF));
            Label("Text", row.GetGameObject(), {}, "Row " + std::to_string(i));
        }
        GameObject& faded = Box("Faded", *canvas, {300, -50}, {300, 200});
        group = &faded.AddComponent<CanvasGroup>();
        group->SetAlpha(0.6f);
        AddImage("Inside", faded, {}, {300, 200}, Color::FromHex(0xFFFFFFFF));
        GameObject& overlay = GameObject::Create("Overlay");
        overlay.AddComponent<RectTransform>();
        overlay.AddComponent<CanvasScaler>();
        overlayCanvas = &overlay.AddComponent<Canvas>();
        // Puts the badge below the main canvas, whose opaque backdrop hides it until a change
        // raises the order to 5.
        overlayCanvas->SetSortingOrder(-1);
        AddImage("Badge", overlay, {-100, 550}, {120, 120}, Color::FromHex(0xFF00FFFF));
    }

    // Applies a table of changes one after another and compares the
    // pictures after each.
    void ExpectEveryChangeToMatch();

    Screenful full{false};
    Shown partial;
    Camera* camera = nullptr;
    Image* backdrop = nullptr;
    Image* button = nullptr;
    Image* picture = nullptr;
    Image* veil = nullptr;
    Image* spinner = nullptr;
    RectMask* mask = nullptr;
    GameObject* content = nullptr;
    CanvasGroup* group = nullptr;
    Canvas* overlayCanvas = nullptr;
    std::shared_ptr<Texture2D> texture;
};

TEST_F(PartialRedrawTest, EveryChangeGivesTheSamePixelsAsAFullRedraw)
{
    ExpectEveryChangeToMatch();
}

// A screen narrower than the surface, beside its border.
TEST_F(PartialRedrawTest, EveryChangeGivesTheSamePixelsInsideAScreenArea)
{
    // Both renderers and Screen have to agree on the area: 30 px of border on each side leave 540
    // - 60 = 480 of width.
    full.renderer->SetScreenArea(30, 0, kWidth - 60, kHeight);
    partial.Renderer().SetScreenArea(30, 0, kWidth - 60, kHeight);
    Screen::SetSize(kWidth - 60, kHeight);
    ExpectEveryChangeToMatch();
}

void PartialRedrawTest::ExpectEveryChangeToMatch()
{
    ASSERT_NE(full.renderer, nullptr);
    ASSERT_NE(partial.screen, nullptr);
    ASSERT_NE(partial.window, nullptr);
    struct Change {
        const char* name;
        std::function<void()> apply;
        // A change this small must not redraw more than a tenth of the screen.
        bool isLocal;
    };
    // Order matters, as each change starts from the scene that the ones before it left. The
    // picture has to be hidden before it can show again, and spinner must not be used after the
    // entry that destroys its object.
    const Change changes[] = {
        {"nothing", [] {}, true},
        {"a tint", [&] { button->SetColor(Color::FromHex(0xA0A0A0FF)); }, true},
        {"a move by a fraction of a pixel",
         [&] {
             // A shift of 9.7 and 10.7 units, or 4.85 and 5.35 px at half scale, so the button's
             // edges no longer fall on whole pixels.
             button->GetRectTransform().SetAnchoredPosition({-190.3f, 610.7f});
         },
         true},
        {"a rotation", [&] { spinner->GetTransform().SetLocalRotationZ(55.0f); }, true},
        {"a label's text",
         [&] { button->GetGameObject().Children()[0]->GetComponent<TextLabel>()->SetText("Pressed"); }, true},
        {"a sprite's pixels",
         [&] {
             // The texture object stays the same and one texel goes from red to green; the
             // renderer has to notice that although nothing about the image itself has changed.
             texture->SetPixel(0, 0, {0, 255, 0, 255});
         },
         false},
        {"a translucent layer moves",
         [&] {
             // The veil has to be blended over freshly drawn layers beneath it; over its own old
             // pixels its half alpha would count twice.
             veil->GetRectTransform().SetAnchoredPosition({60, 470});
         },
         false},
        {"a scroll by a fraction",
         [&] {
             // Moves the rows up by 68.7 px at half scale: row 1 leaves the mask and row 4 comes
             // in whole.
             content->GetComponent<RectTransform>()->SetAnchoredPosition({0, 137.4f});
         },
         false},
        {"a group's alpha", [&] { group->SetAlpha(0.3f); }, true},
        {"siblings change places", [&] { veil->GetGameObject().SetSiblingIndex(1); }, false},
        {"an object hides", [&] { picture->GetGameObject().SetActive(false); }, false},
        {"it shows again", [&] { picture->GetGameObject().SetActive(true); }, false},
        {"an object is added",
         [&] {
             AddImage("Late", *canvas, {0, 0}, {100, 100}, Color::FromHex(0xFFFFFFFF));
         },
         true},
        {"an object is destroyed", [&] { DestroyImmediate(spinner->GetGameObject()); }, false},
        {"the mask is turned off", [&] { mask->SetEnabled(false); }, false},
        {"a canvas moves on top", [&] { overlayCanvas->SetSortingOrder(5); }, false},
        {"the opaque backdrop turns translucent",
         [&] {
             // From here on the camera's background shows through, so the change of its colour
             // that follows alters pixels; behind the opaque backdrop it would have altered none.
             backdrop->SetColor(Color{0.2f, 0.2f, 0.3f, 0.5f});
         },
         false},
        {"the camera's background changes", [&] { camera->SetBackgroundColor(Color::FromHex(0x400000FF)); }, false},
        {"the backdrop hides", [&] { backdrop->GetGameObject().SetActive(false); }, false},
    };
    Rt().Frame();
    // The first draw gives the partial renderer a whole picture to work from, and is compared like
    // the later ones.
    EXPECT_EQ(FirstDifference(full.Draw(Rt().GetScene()), partial.Draw(Rt().GetScene())), "");
    EXPECT_EQ(FirstDifference(SurfacePixels(full.surface), SurfacePixels(partial.window)), "");
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        Rt().Frame();
        const ScreenPixels expected = full.Draw(Rt().GetScene());
        const ScreenPixels actual = partial.Draw(Rt().GetScene());
        EXPECT_EQ(FirstDifference(expected, actual), "");
        EXPECT_EQ(FirstDifference(SurfacePixels(full.surface), SurfacePixels(partial.window)), "") << "in the window";
        if (change.isLocal) {
            // At the full size the limit is 518400 / 10 = 51840 px. The added square of 50x50 px,
            // for one, needs about 2500.
            EXPECT_LT(partial.Renderer().LastRedrawArea(), Screen::Width() * Screen::Height() / 10);
        }
    }
}

TEST_F(PartialRedrawTest, AnUnchangedSceneRedrawsNothing)
{
    Rt().Frame();
    partial.Draw(Rt().GetScene());
    Rt().Frame();
    EXPECT_EQ(partial.Renderer().Draw(Rt().GetScene()), 0);
    EXPECT_EQ(partial.Renderer().LastRedrawArea(), 0);
    // Nor does a window that shows it copy anything.
    EXPECT_TRUE(partial.Renderer().LastChanged().empty());
    // The scene is still the same, so it is this call alone that makes the next draw cover all 540
    // * 960 px.
    partial.Renderer().Invalidate();
    EXPECT_GT(partial.Renderer().Draw(Rt().GetScene()), 0);
    EXPECT_EQ(partial.Renderer().LastRedrawArea(), kWidth * kHeight);
}

// A window whose surface is new or was uncovered is shown whole, although
// nothing changed in the scene.
TEST_F(PartialRedrawTest, AWindowShownWholeGetsTheWholePicture)
{
    ASSERT_NE(partial.screen, nullptr);
    ASSERT_NE(partial.window, nullptr);
    Rt().Frame();
    full.Draw(Rt().GetScene());
    partial.Draw(Rt().GetScene());
    // Wipes the window's picture, which an unchanged scene gives no cause to copy again.
    SDL_FillRect(partial.window, nullptr, SDL_MapRGB(partial.window->format, 0x12, 0xFE, 0x34));
    Rt().Frame();
    partial.Renderer().Draw(Rt().GetScene());
    std::vector<SDL_Rect> copied;
    std::string error;
    // The flag of true asks for everything, not just what changed, and it arrives as one
    // rectangle. The full renderer's surface still holds the reference picture, since the scene
    // has not changed since its draw.
    ASSERT_TRUE(partial.screen->CopyChanged(*partial.window, true, copied, error)) << error;
    ASSERT_EQ(copied.size(), 1U);
    EXPECT_EQ(copied[0].w * copied[0].h, kWidth * kHeight);
    EXPECT_EQ(FirstDifference(SurfacePixels(full.surface), SurfacePixels(partial.window)), "");
}

}  // namespace
