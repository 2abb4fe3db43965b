// The boxes each transform keeps around what its subtree may draw
// (Transform::SubtreeBounds), computed again where they went stale. The draw
// pass culls whole subtrees outside the screen with them, and the raycaster
// skips whole subtrees away from the pointer: a long list costs both of them
// the rows near what they look for, not every row.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <cstdint>

namespace engine {

class GameObject;
class Graphic;

class SubtreeBoxes {
public:
    // The kept box of an object's subtree; `above` is the newest shape stamp
    // of the objects above it (Transform::AllBoundsStamp at a root). Inactive
    // children draw nothing and are left out; disabled graphics count, so
    // that enabling one needs no notice. `computed` counts the subtrees whose
    // box was computed again.
    static const Transform::SubtreeBounds& Of(const GameObject& object, std::uint64_t above, int& computed);

    // Where drawing a graphic may leave pixels, in its local space: its rect
    // `rect`, and for a label whatever text spills out of it.
    static Rect LocalExtent(const Graphic& graphic, Rect rect);
};

}  // namespace engine
