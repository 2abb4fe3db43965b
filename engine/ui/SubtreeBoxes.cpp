/*
 * Computes, bottom up, the box around what an object and its active children may draw, and keeps
 * it on each transform. `Of` goes down only where a kept box is missing or older than the newest
 * shape stamp above it. Each level gathers its graphics and its children's boxes in local space,
 * then carries the result into the parent's space for the level above to join.
 */
#include "engine/ui/SubtreeBoxes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Matrix4.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

#include <algorithm>

namespace engine {
namespace {

Rect Union(Rect a, Rect b)
{
    const float x0 = std::min(a.XMin(), b.XMin());
    const float y0 = std::min(a.YMin(), b.YMin());
    const float x1 = std::max(a.XMax(), b.XMax());
    const float y1 = std::max(a.YMax(), b.YMax());
    return {x0, y0, x1 - x0, y1 - y0};
}

// The box around rect `r` through matrix `m`.
Rect BoxThrough(const Matrix4& m, Rect r)
{
    // All four corners are needed because a rotation can make any of them the outermost: a 2 by 2
    // square turned by 45 degrees needs a box about 2.83 wide.
    const Vector3 corners[4] = {
        {r.XMin(), r.YMin(), 0.0f}, {r.XMin(), r.YMax(), 0.0f}, {r.XMax(), r.YMax(), 0.0f}, {r.XMax(), r.YMin(), 0.0f}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vector3& corner : corners) {
        const Vector3 p = m.MultiplyPoint(corner);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void Grow(Transform::SubtreeBounds& bounds, Rect r)
{
    // A rect of negative size (flipped by its size delta) still covers
    // its corners.
    if (r.width < 0.0f) {
        // x 10 with width -4 becomes x 6 with width 4.
        r = {r.x + r.width, r.y, -r.width, r.height};
    }
    if (r.height < 0.0f) {
        r = {r.x, r.y + r.height, r.width, -r.height};
    }
    // The first rect is taken as it is; joining it to the unset box could take in space where
    // nothing draws.
    bounds.own = bounds.isEmpty ? r : Union(bounds.own, r);
    bounds.isEmpty = false;
}

}  // namespace

Rect SubtreeBoxes::LocalExtent(const Graphic& graphic, Rect rect)
{
    const auto* label = graphic.As<TextLabel>();
    if (label == nullptr) {
        return rect;
    }
    float x0 = rect.XMin(), y0 = rect.YMin(), x1 = rect.XMax(), y1 = rect.YMax();
    for (const TextLine& line : label->Layout().lines) {
        for (const GlyphRun& run : line.runs) {
            const Rect b = run.Bounds();
            x0 = std::min(x0, b.XMin());
            y0 = std::min(y0, b.YMin());
            x1 = std::max(x1, b.XMax());
            y1 = std::max(y1, b.YMax());
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

const Transform::SubtreeBounds& SubtreeBoxes::Of(const GameObject& object, std::uint64_t above, int& computed)
{
    const Transform& transform = object.GetTransform();
    Transform::SubtreeBounds& kept = transform.KeptBounds();
    // A kept box returns without a look at the children, so a change below shows only if it
    // cleared `isKept` here or raised `above`.
    if (kept.isKept && kept.at >= above) {
        return kept;
    }
    ++computed;
    Transform::SubtreeBounds fresh;
    if (const RectTransform* rect = RectTransform::Cast(&transform)) {
        const Rect local = rect->GetRect();
        object.ForEachComponent<Graphic>([&](const Graphic& graphic) { Grow(fresh, LocalExtent(graphic, local)); });
    }
    // Particles add no box. The flag passes up as the ancestors are computed, and their boxes then
    // cover only the bounded parts.
    object.ForEachComponent<ParticleEffect>([&](const ParticleEffect&) { fresh.isUnbounded = true; });
    // With `above` at 7 and this transform's stamp at 9, a child box kept at 8 is computed again.
    const std::uint64_t below = std::max(above, transform.ShapeStamp());
    for (const auto& child : object.Children()) {
        if (!child->ActiveSelf()) {
            continue;
        }
        const Transform::SubtreeBounds& inner = Of(*child, below, computed);
        if (inner.isUnbounded) {
            fresh.isUnbounded = true;
        } else if (!inner.isEmpty) {
            Grow(fresh, inner.inParent);
        }
    }
    if (!fresh.isEmpty) {
        const Matrix4 local =
            Matrix4::TRS(transform.LocalPosition(), transform.LocalRotationZ(), transform.LocalScale());
        fresh.inParent = BoxThrough(local, fresh.own);
    }
    fresh.isKept = true;
    fresh.at = Transform::BoundsClock();
    kept = fresh;
    return kept;
}

}  // namespace engine
