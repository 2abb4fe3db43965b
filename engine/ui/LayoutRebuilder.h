// Keeps layouts current: rect transforms mark themselves dirty when they
// change; once per frame, before drawing, the dirty layouts are rebuilt and
// components hear of rects whose size changed.
#pragma once

namespace engine {

class RectTransform;

class LayoutRebuilder {
public:
    static void MarkDirty(RectTransform& rect);
    // Rebuilds the layout of `rect` and below now.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // The per-frame pass.
    static void RebuildDirty();
    static bool HasDirty();
};

}  // namespace engine
