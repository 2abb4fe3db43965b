// A box in the plane of its object (the x/y plane of its transform) that
// takes part in the once-per-frame overlap pass of Physics.
//
// The box is centred on `offset` with `size`, both in the object's local
// units; with `useRectSize` and a RectTransform it is the element's rect
// (pivot included), moved by `offset`. The box goes through the object's
// full local-to-world matrix, so rotation about z and scale are honoured:
// two boxes touch when their world-space quads overlap with a positive area
// (sharing only an edge is not touching). The z coordinate is ignored.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

#include <array>
#include <vector>

namespace engine {

class BoxCollider : public Component {
public:
    Vector2 Size() const { return _size; }
    void SetSize(Vector2 size) { _size = size; }
    Vector2 Offset() const { return _offset; }
    void SetOffset(Vector2 offset) { _offset = offset; }
    bool UsesRectSize() const { return _useRectSize; }
    void SetUseRectSize(bool value) { _useRectSize = value; }

    // The layers this collider can touch. A pair touches only when each
    // side's mask contains the other side's layer.
    LayerMask CollisionMask() const { return _collisionMask; }
    void SetCollisionMask(LayerMask mask) { _collisionMask = mask; }
    // The layer of the collider's object.
    int Layer() const;
    bool CanCollideWith(const BoxCollider& other) const;

    // The box in the object's local space.
    Rect LocalBox() const;
    // Corners in world space (x/y): bottom left, top left, top right,
    // bottom right of the local box.
    std::array<Vector2, 4> WorldCorners() const;
    // The axis-aligned bounds of the world corners.
    Rect WorldBounds() const;
    // Whether the two boxes overlap right now, from their current placement
    // (masks and enabled state are not considered).
    bool Overlaps(const BoxCollider& other) const;

    // Contacts as of the last overlap pass.
    bool IsTouching(const BoxCollider& other) const;
    std::vector<BoxCollider*> TouchingColliders() const;
    int TouchingCount(LayerMask layers = LayerMask::Everything()) const;

    void Fields(FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector2 _size{1.0f, 1.0f};
    Vector2 _offset;
    bool _useRectSize = false;
    LayerMask _collisionMask = LayerMask::Everything();
};

// Whether two convex quads (corners in order around the edge) overlap with a
// positive area, by the separating axis test.
bool QuadsOverlap(const std::array<Vector2, 4>& a, const std::array<Vector2, 4>& b);

}  // namespace engine
