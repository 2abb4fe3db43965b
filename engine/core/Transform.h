// Placement of a scene object relative to its parent: local position,
// rotation about z (degrees) and scale; world placement follows from the
// parent chain.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Matrix4.h"

#include <cstdint>
#include <optional>

namespace engine {

class Transform : public Component {
public:
    // Virtual: a rect transform derives its local position from its anchors.
    virtual Vector3 LocalPosition() const { return _localPosition; }
    virtual void SetLocalPosition(Vector3 position);
    float LocalRotationZ() const { return _localRotationZ; }
    void SetLocalRotationZ(float degrees);
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale);

    // World space.
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    // Cached until the next visible change of the scene (see SceneRevision).
    const Matrix4& LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 local) const { return LocalToWorldMatrix().MultiplyPoint(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return WorldToLocalMatrix().MultiplyPoint(world); }

    // The parent object's transform, or null for a root.
    Transform* Parent() const;
    std::size_t ChildCount() const;
    Transform& Child(std::size_t index) const;

    void Fields(FieldVisitor& visitor) override;

    // Copies local placement (and, in subclasses, layout data) from another
    // transform; used when a transform is replaced by a richer kind.
    virtual void CopyPlacementFrom(const Transform& other);

    // Whether this is a rect transform (RectTransform::Cast turns it into one).
    bool IsRectTransform() const { return _isRect; }
    // The rectangle a rect transform lays out, in its own local space; a
    // plain transform has none. Lets code beside the UI (colliders) size
    // itself by it without knowing the UI.
    virtual std::optional<Rect> LocalRect() const { return std::nullopt; }

    // What the draw pass keeps about this object and everything below it:
    // boxes around all that they may draw, in the object's own space and in
    // its parent's. The boxes stay valid until something in the subtree
    // changes or moves (which drops them here and above, see
    // InvalidateBounds), or an object above changes shape: then its
    // ShapeStamp is newer than `at`. A scroll moves one content object, so
    // the kept boxes of its rows stay valid.
    struct SubtreeBounds {
        Rect own;
        Rect inParent;
        bool isEmpty = true;       // nothing in the subtree draws
        bool isUnbounded = false;  // something may draw anywhere (particles)
        bool isKept = false;
        std::uint64_t at = 0;  // BoundsClock() when computed
    };
    SubtreeBounds& KeptBounds() const { return _bounds; }
    // BoundsClock() when this object last changed in a way that can move or
    // resize its children (its own rect, its parent).
    std::uint64_t ShapeStamp() const { return _shapeStamp; }
    // Drops the kept bounds of this object and of the objects above it.
    void InvalidateBounds();
    // Ticks with every change of shape.
    static std::uint64_t BoundsClock();
    // Kept bounds computed before this are stale everywhere (fonts changed).
    static std::uint64_t AllBoundsStamp();
    static void InvalidateAllBounds();

protected:
    friend class GameObject;

    // Called after any local placement change of this transform. The base
    // version counts the change as visible (see SceneRevision).
    virtual void OnPlacementChanged();
    // Called after the object moved in the hierarchy: under another parent
    // (`previousParent`, null for a former root) or to another place among
    // its siblings (then `previousParent` is the current parent). The base
    // version counts the move as visible, since sibling order is draw order.
    virtual void OnHierarchyMoved(GameObject* previousParent);
    // A change that can move or resize the children: stamped, and the kept
    // bounds from here up dropped.
    void MarkShapeChanged();

    bool _isRect = false;
    Vector3 _localPosition;
    // The world matrix as of a scene revision. Every placement and hierarchy
    // change moves the revision on, so a stale cache is never read; between
    // changes each matrix is computed once, from its parent's cached one.
    mutable Matrix4 _worldMatrix;
    mutable std::uint64_t _worldRevision = 0;
    float _localRotationZ = 0.0f;
    Vector3 _localScale = Vector3::One();
    mutable SubtreeBounds _bounds;
    std::uint64_t _shapeStamp = 0;
};

}  // namespace engine
