// Clips the drawing and the touches of everything below it to its own
// rectangle (the viewport of a scroll view).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;

class RectMask : public Component {
public:
    // The mask's rectangle on screen, in pixels.
    Rect ScreenRect() const;

    // Whether the point is inside every enabled mask strictly above the
    // object (a mask does not clip its own object).
    static bool IsVisibleThroughMasks(const GameObject& object, Vector2 screenPoint);
    // The intersection of the screen rects of those masks; false when there
    // is no mask above the object.
    static bool ClipRectFor(const GameObject& object, Rect& clip);
};

}  // namespace engine
