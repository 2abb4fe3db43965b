// A canvas: the root of a UI tree, drawn through a camera, with a sorting
// order. Nested canvases draw with their root's order unless they override
// it.
//
// Canvas-to-world mapping: one world unit is 150 canvas units
// (kCanvasUnitsPerWorldUnit). A root canvas in camera space sizes its rect to
// the screen divided by its scale factor (from a CanvasScaler), scales its
// transform by 1/150, sits `planeDistance` in front of its camera, and sets
// the camera's orthographic half-height to canvasHeight / (2 * 150), so the
// canvas always fills the view. A full-screen page that is W canvas units
// wide therefore spans W / 150 world units, and placed at x = +-(W / 150) it
// lies exactly one page width to the side: just off screen, on any aspect.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Enum.h"

#include <string_view>
#include <vector>

namespace engine {

class Camera;
class GameObject;
class RectTransform;

constexpr float kCanvasUnitsPerWorldUnit = 150.0f;

enum class CanvasRenderMode { ScreenSpaceCamera = 1, WorldSpace = 2 };

constexpr auto EnumEntries(CanvasRenderMode)
{
    using namespace std::string_view_literals;
    return std::array{std::pair{CanvasRenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"sv},
                      std::pair{CanvasRenderMode::WorldSpace, "WorldSpace"sv}};
}

class Canvas : public Component {
public:
    CanvasRenderMode RenderMode() const { return _renderMode; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value);
    float ScaleFactor() const { return _scaleFactor; }
    float PlaneDistance() const { return _planeDistance; }

    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // The order this canvas draws with: its own when it is a root or
    // overrides sorting, else its parent canvas's.
    int EffectiveSortingOrder() const;
    // Its camera, or the main camera when none is set.
    Camera* GetCamera() const;

    // The nearest canvas on the object or above it.
    static Canvas* CanvasFor(const GameObject& object);
    static Camera* CameraFor(const GameObject& object);
    // Every enabled canvas of the scene, in activation order.
    static std::vector<Canvas*> ActiveCanvases();

    // Places every root canvas for the current screen.
    static void UpdateRootCanvases();

    void Fields(FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateRootPlacement();

    CanvasRenderMode _renderMode = CanvasRenderMode::ScreenSpaceCamera;
    Ref<Camera> _camera;
    float _planeDistance = 100.0f;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    float _scaleFactor = 1.0f;
};

}  // namespace engine
