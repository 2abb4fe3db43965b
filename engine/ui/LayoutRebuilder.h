// Keeps layouts current and tells components when their rect's size
// changed.
//
// Rect transforms mark themselves dirty whenever a size or a layout input
// may have changed (LayoutRebuilder::MarkDirty); layout components do the
// same when their settings change. Once per frame, at the end of the frame
// before drawing, RebuildDirty:
//   1. finds, for each dirty rect, its layout root: the rect itself, or the
//      highest ancestor reached through parents that carry a layout group
//      (a group's result depends on its children's sizes);
//   2. rebuilds each root once (nested roots are covered by their
//      ancestor): preferred sizes bottom-up and rects top-down, first for
//      the horizontal axis, then for the vertical one (see
//      LayoutElementSource.h and LayoutController.h). Inactive objects are
//      skipped. Rects that the layout itself changes are not dirtied again,
//      so a layout never feeds itself;
//   3. compares the size of every rect that was dirty or moved by the
//      layout with the size it had at the last pass (or when it was
//      activated, for a rect not checked since), and where it changed
//      calls OnRectTransformDimensionsChange on the object's components,
//      then looks at its children (a stretched child resizes with its
//      parent). Children of a rect whose size held are not visited.
// Changes made by those notifications are handled in the same call, up to a
// few rounds; whatever keeps changing after that waits for the next frame.
// A frame in which nothing was marked costs one check of two empty lists.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {

class RectTransform;

// What the last RebuildDirty call touched; tests use it to check that only
// dirty subtrees are visited.
struct LayoutPassStats {
    int rounds = 0;
    int rootsRebuilt = 0;
    int objectsLaidOut = 0;  // objects visited by the layout walks, per root
    int rectsChecked = 0;    // size comparisons
    int notifiedRects = 0;   // rects whose size changed
};

class LayoutRebuilder {
public:
    static void MarkDirty(RectTransform& rect);
    // Rebuilds the layout of `rect` and everything below it now, without
    // looking at its parents. Size notifications follow in the next
    // RebuildDirty.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // The per-frame pass.
    static void RebuildDirty();
    static bool HasDirty();
    static const LayoutPassStats& LastPassStats();

private:
    // Compares the rect's size inside a parent of `parentSize` with the one
    // it had last time; on a change, notifies and descends.
    static void CheckSize(RectTransform& rect, Vector2 parentSize);
    static void NotifyDimensionsChanged(RectTransform& rect);
    static void CheckSizes(const std::vector<Ref<RectTransform>>& rects);
};

}  // namespace engine
