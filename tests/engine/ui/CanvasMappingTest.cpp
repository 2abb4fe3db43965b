/*
 * Checks that canvas units, world units and screen pixels agree, by sliding a full-screen page
 * sideways and reading its screen rectangle. The page must fill the screen at x = 0 and touch its
 * right or left edge from outside when moved one width. The cases cover two sizes of one aspect, a
 * taller screen and a landscape one.
 */
#include "support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystems.h"

namespace {

using namespace engine;

struct MappingScreenCase {
    int width;
    int height;
};

class CanvasMappingTest : public enginetest::EngineFixture, public testing::WithParamInterface<MappingScreenCase> {};

// A full-screen page placed one page width (W / 150 world units) to the side
// must lie entirely off screen, touching its edge, whatever the aspect.
TEST_P(CanvasMappingTest, PageOneWidthToTheSideIsJustOffScreen)
{
    const MappingScreenCase screen = GetParam();
    // The size is set before the camera and canvas exist and before the frame that lays them out.
    Screen::SetSize(screen.width, screen.height);
    InstallUiSystems(Rt());
    GameObject& cameraObject = GameObject::Create("Camera");
    cameraObject.AddComponent<Camera>();
    GameObject& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<CanvasScaler>();
    canvasObject.AddComponent<Canvas>();
    GameObject& page = GameObject::Create("Page", &canvasObject);
    auto& rect = page.AddComponent<RectTransform>();
    // Anchors at opposite corners with no size delta make the page exactly as large as the canvas.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    Rt().Frame();

    const float width = rect.GetRect().width;
    auto offset = [&](float x) {
        Vector3 p = page.GetTransform().Position();
        p.x = x;
        page.GetTransform().SetPosition(p);
        return rect.ScreenRect();
    };
    const Rect centred = offset(0.0f);
    EXPECT_NEAR(centred.XMin(), 0.0f, 0.01f);
    EXPECT_NEAR(centred.XMax(), static_cast<float>(screen.width), 0.01f);
    // On the 1080 x 1920 screen the width is 1080 units, so the page moves 7.2 world units.
    const Rect right = offset(width / 150.0f);
    EXPECT_NEAR(right.XMin(), static_cast<float>(screen.width), 0.01f);
    const Rect left = offset(-width / 150.0f);
    EXPECT_NEAR(left.XMax(), 0.0f, 0.01f);
    // The screen size is global, so the usual one is put back.
    Screen::SetSize(1080, 1920);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasMappingTest,
                         testing::Values(MappingScreenCase{1080, 1920}, MappingScreenCase{540, 960},
                                         MappingScreenCase{1080, 2400}, MappingScreenCase{1920, 1080}));

}  // namespace
