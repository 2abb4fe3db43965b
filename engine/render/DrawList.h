// The order in which the canvases of a scene are drawn, and the per-graphic
// values a renderer needs (screen corners, combined colour, clip). Free of
// any graphics library so that the order can be tested without a window and
// shared with the script tool's idea of "topmost".
//
// Order: canvases by effective sorting order, ties by the canvas's place in
// the hierarchy; inside a canvas, its graphics in hierarchy order (depth
// first, parents before children). A graphic belongs to its nearest canvas.
// Particle effects draw in the same order as graphics on their object would;
// effects outside every canvas draw last, through the main camera.
//
// The list is built in one top-down pass over the tree that carries what
// children inherit (canvas, camera, sorting order, clip rectangle, group
// alpha) and culls as it goes: a graphic that its masks or the screen hide
// entirely is not listed, so it is neither meshed nor rasterized. Whole
// subtrees that lie outside are not visited: each transform keeps a box
// around what its subtree may draw (Transform::SubtreeBounds).
#pragma once

#include "engine/core/Math.h"

#include <array>
#include <compare>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Camera;
class Graphic;
class ParticleEffect;
class Scene;

struct DrawOrderKey {
    int sortingOrder = 0;
    int canvasIndex = 0;  // hierarchy index of the canvas's object
    int objectIndex = 0;  // hierarchy index of the graphic's object
    int componentIndex = 0;

    auto operator<=>(const DrawOrderKey&) const = default;
};

struct DrawItem {
    // Exactly one of the two is set.
    const Graphic* graphic = nullptr;
    const ParticleEffect* particles = nullptr;
    // The camera that maps the item's world space to the screen.
    const Camera* camera = nullptr;
    DrawOrderKey key;
    // Screen pixels, bottom-left origin: bottom left, top left, top right,
    // bottom right (the order of RectTransform::GetWorldCorners). Unset for
    // particles, which carry their own world positions.
    std::array<Vector2, 4> corners;
    // The graphic's colour with the canvas-group alpha multiplied in (white
    // times the group alpha for particles).
    Color color;
    float groupAlpha = 1.0f;
    bool isClipped = false;
    Rect clip;  // screen pixels, bottom-left origin, when clipped
    // Whole screen pixels (bottom-left origin) that drawing the item may
    // change: its corners (and a label's text) rounded out, within the clip
    // and the screen. The whole screen for particles.
    Rect bounds;
    // The graphic's change counter when listed (see Graphic::Version).
    std::uint64_t version = 0;
};

// What the last collection of a draw list did (for tests and benchmarks).
struct DrawListStats {
    int visited = 0;         // objects whose components were looked at
    int skipped = 0;         // subtrees left out whole by their kept bounds
    int boundsComputed = 0;  // subtree bounds computed again
};

// Numbers every object of the scene in hierarchy order.
class HierarchyIndex {
public:
    explicit HierarchyIndex(const Scene& scene);
    int Of(const GameObject& object) const;

private:
    std::unordered_map<const GameObject*, int> _index;
};

class DrawList {
public:
    // Every graphic and live particle effect that would be drawn now, in
    // drawing order: active and enabled, under an enabled canvas with a
    // camera, not fully transparent, and not clipped away entirely.
    // The screen is Screen::Width() x Screen::Height().
    static std::vector<DrawItem> Collect(const Scene& scene);
    // The same into `items` (cleared first, its storage reused), culled
    // against a screen of the given pixel size.
    static void CollectInto(const Scene& scene, int screenWidth, int screenHeight, std::vector<DrawItem>& items);

    // Where an object stands in drawing order (also for objects that draw
    // nothing themselves); objects outside every canvas sort first.
    static DrawOrderKey KeyFor(const GameObject& object, const HierarchyIndex& index);

    // The nearest canvas of an object when it and every canvas above it are
    // enabled, else null.
    static const Canvas* DrawingCanvasFor(const GameObject& object);

    // Counts of the last CollectInto.
    static DrawListStats LastStats();
};

}  // namespace engine
