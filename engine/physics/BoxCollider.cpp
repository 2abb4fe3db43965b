/*
 * Works out where a box lies in the world and whether two boxes overlap, and leaves contact
 * bookkeeping to Physics. LocalBox gives the rectangle, WorldCorners takes it through the object's
 * matrix, and QuadsOverlap compares two such quads. Overlaps uses the current placement, while the
 * touching queries read the contacts Physics holds, so the two can differ after a move. Enabling
 * adds the collider to Physics and disabling removes it.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

#include <algorithm>

namespace engine {
namespace {

float Cross(Vector2 a, Vector2 b)
{
    return a.x * b.y - a.y * b.x;
}
float Dot(Vector2 a, Vector2 b)
{
    return a.x * b.x + a.y * b.y;
}

// Finds the range the quad covers along the axis, scaled by the axis's length, so ranges compare
// only when taken on the same axis.
void Project(const std::array<Vector2, 4>& quad, Vector2 axis, float& lo, float& hi)
{
    lo = hi = Dot(quad[0], axis);
    for (std::size_t i = 1; i < quad.size(); ++i) {
        const float d = Dot(quad[i], axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

// True when some edge normal of `quad` separates the two quads (or touches
// them only along a line).
bool HasSeparatingAxis(const std::array<Vector2, 4>& quad, const std::array<Vector2, 4>& other)
{
    for (std::size_t i = 0; i < quad.size(); ++i) {
        const Vector2 edge = quad[(i + 1) % quad.size()] - quad[i];
        // The edge turned by 90 degrees. It needs no normalizing, because both quads are projected
        // on it and only the order of the ranges counts.
        const Vector2 axis{-edge.y, edge.x};
        float loA = 0.0f;
        float hiA = 0.0f;
        float loB = 0.0f;
        float hiB = 0.0f;
        Project(quad, axis, loA, hiA);
        Project(other, axis, loB, hiB);
        // Ranges 0 to 1 and 1 to 2 give 1 <= 1 and count as separated; a strict comparison would
        // make boxes sharing an edge overlap.
        if (hiA <= loB || hiB <= loA) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool QuadsOverlap(const std::array<Vector2, 4>& a, const std::array<Vector2, 4>& b)
{
    // A degenerate quad (no area) never overlaps anything; its zero-length
    // edges would otherwise give a zero axis that separates nothing.
    const float areaA = Cross(a[1] - a[0], a[3] - a[0]);
    const float areaB = Cross(b[1] - b[0], b[3] - b[0]);
    // The sign tells only the winding: from WorldCorners an unmirrored 2 by 3 box gives -6 and a
    // mirrored one 6, so just zero is tested.
    if (areaA == 0.0f || areaB == 0.0f) {
        return false;
    }
    // Both calls are needed, since the separating axis may belong to one quad alone, as when a
    // tilted box lies off the corner of an upright one.
    return !HasSeparatingAxis(a, b) && !HasSeparatingAxis(b, a);
}

int BoxCollider::Layer() const
{
    return GetGameObject().Layer();
}

bool BoxCollider::CanCollideWith(const BoxCollider& other) const
{
    return _collisionMask.Contains(other.Layer()) && other._collisionMask.Contains(Layer());
}

Rect BoxCollider::LocalBox() const
{
    if (_useRectSize) {
        if (const std::optional<Rect> rect = GetTransform().LocalRect()) {
            Rect box = *rect;
            box.x += _offset.x;
            box.y += _offset.y;
            return box;
        }
    }
    // Rect starts at the minimum corner while the offset is the centre: size (2, 4) with offset
    // (1, 0) starts at (0, -2).
    return Rect(_offset.x - _size.x * 0.5f, _offset.y - _size.y * 0.5f, _size.x, _size.y);
}

std::array<Vector2, 4> BoxCollider::WorldCorners() const
{
    const Rect box = LocalBox();
    const Matrix4 toWorld = GetTransform().LocalToWorldMatrix();
    // The corners must run around the edge, because HasSeparatingAxis takes neighbours as edges
    // and would otherwise test diagonals.
    return {toWorld.MultiplyPoint(Vector3(box.XMin(), box.YMin(), 0.0f)).XY(),
            toWorld.MultiplyPoint(Vector3(box.XMin(), box.YMax(), 0.0f)).XY(),
            toWorld.MultiplyPoint(Vector3(box.XMax(), box.YMax(), 0.0f)).XY(),
            toWorld.MultiplyPoint(Vector3(box.XMax(), box.YMin(), 0.0f)).XY()};
}

Rect BoxCollider::WorldBounds() const
{
    const auto corners = WorldCorners();
    Vector2 lo = corners[0];
    Vector2 hi = corners[0];
    for (const Vector2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    // A unit square turned by 45 degrees gets bounds about 1.41 wide and high, so overlapping
    // bounds do not prove that the boxes overlap.
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

bool BoxCollider::Overlaps(const BoxCollider& other) const
{
    return QuadsOverlap(WorldCorners(), other.WorldCorners());
}

bool BoxCollider::IsTouching(const BoxCollider& other) const
{
    const auto contacts = Physics::ContactsOf(*this);
    return std::find(contacts.begin(), contacts.end(), &other) != contacts.end();
}

std::vector<BoxCollider*> BoxCollider::TouchingColliders() const
{
    return Physics::ContactsOf(*this);
}

int BoxCollider::TouchingCount(LayerMask layers) const
{
    const auto contacts = Physics::ContactsOf(*this);
    return static_cast<int>(
        std::count_if(contacts.begin(), contacts.end(), [&](BoxCollider* c) { return layers.Contains(c->Layer()); }));
}

void BoxCollider::Fields(FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("size", _size);
    visitor.Field("offset", _offset);
    visitor.Field("useRectSize", _useRectSize);
    visitor.Field("collisionMask", _collisionMask);
}

void BoxCollider::OnEnable()
{
    Physics::Add(*this);
}

void BoxCollider::OnDisable()
{
    Physics::Remove(*this);
}

}  // namespace engine
