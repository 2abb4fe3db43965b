// Finds the UI graphics under a screen point, topmost first: the ones a
// touch there would land on. The walk skips every subtree whose kept box
// (SubtreeBoxes) lies away from the point, so a long list costs the rows
// near the pointer.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {

class GameObject;
class Graphic;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    // The canvas order the graphic draws with (higher is on top).
    int sortingOrder = 0;
    // Order of the graphic in a depth-first walk of the scene (later is on
    // top within the same sorting order). Subtrees away from the point are
    // not walked, so the number orders hits; it does not count graphics.
    int hierarchyIndex = 0;
    Vector2 screenPosition;

    bool IsValid() const { return static_cast<bool>(gameObject); }
};

class Raycaster {
public:
    // Every graphic hit at the point, topmost first. A graphic counts when it
    // is a raycast target, active and enabled, under an enabled canvas,
    // contains the point inside all its masks, and no canvas group above it
    // lets rays through. Interactability plays no part: a disabled panel
    // still stops touches from reaching what lies below it.
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    // The topmost hit, or an invalid result.
    static RaycastResult RaycastTop(Vector2 screenPoint);
};

}  // namespace engine
