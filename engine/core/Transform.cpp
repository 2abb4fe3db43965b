#include "engine/core/Transform.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneRevision.h"

namespace engine {
namespace {

// Main thread only, like every scene change.
std::uint64_t g_boundsClock = 1;
std::uint64_t g_allBoundsStamp = 0;

}  // namespace

void Transform::SetLocalPosition(Vector3 position)
{
    if (position == _localPosition) {
        return;
    }
    _localPosition = position;
    OnPlacementChanged();
}

void Transform::SetLocalRotationZ(float degrees)
{
    if (degrees == _localRotationZ) {
        return;
    }
    _localRotationZ = degrees;
    OnPlacementChanged();
}

void Transform::SetLocalScale(Vector3 scale)
{
    if (scale == _localScale) {
        return;
    }
    _localScale = scale;
    OnPlacementChanged();
}

const Matrix4& Transform::LocalToWorldMatrix() const
{
    const std::uint64_t revision = SceneRevision::Current();
    if (_worldRevision != revision) {
        const Matrix4 local = Matrix4::TRS(LocalPosition(), _localRotationZ, _localScale);
        const Transform* parent = Parent();
        _worldMatrix = parent != nullptr ? parent->LocalToWorldMatrix() * local : local;
        _worldRevision = revision;
    }
    return _worldMatrix;
}

Matrix4 Transform::WorldToLocalMatrix() const
{
    return LocalToWorldMatrix().InverseAffine();
}

Vector3 Transform::Position() const
{
    const Transform* parent = Parent();
    return parent != nullptr ? parent->TransformPoint(LocalPosition()) : LocalPosition();
}

void Transform::SetPosition(Vector3 world)
{
    const Transform* parent = Parent();
    SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(world) : world);
}

Transform* Transform::Parent() const
{
    GameObject* parent = GetGameObject().Parent();
    return parent != nullptr ? &parent->GetTransform() : nullptr;
}

std::size_t Transform::ChildCount() const
{
    return GetGameObject().ChildCount();
}

Transform& Transform::Child(std::size_t index) const
{
    GameObject* child = GetGameObject().Child(index);
    ENGINE_ASSERT(child != nullptr, "child index out of range");
    return child->GetTransform();
}

void Transform::Fields(FieldVisitor& visitor)
{
    visitor.Field("localPosition", _localPosition);
    visitor.Field("localRotationZ", _localRotationZ);
    visitor.Field("localScale", _localScale);
    if (visitor.IsReading()) {
        OnPlacementChanged();
    }
}

void Transform::CopyPlacementFrom(const Transform& other)
{
    _localPosition = other.LocalPosition();
    _localRotationZ = other._localRotationZ;
    _localScale = other._localScale;
    OnPlacementChanged();
}

void Transform::OnPlacementChanged()
{
    SceneRevision::Bump();
    InvalidateBounds();
}

void Transform::OnHierarchyMoved(GameObject* previousParent)
{
    SceneRevision::Bump();
    // Under another parent the rect and place may differ; the previous
    // parent's subtree lost a child.
    MarkShapeChanged();
    if (previousParent != nullptr && HasGameObject() && previousParent != GetGameObject().Parent()) {
        previousParent->GetTransform().InvalidateBounds();
    }
}

void Transform::InvalidateBounds()
{
    // A kept box above an object holds the boxes of all its active children,
    // so the walk ends at the first box above that is already dropped. This
    // object's own box may be missing while its parent's is kept (it was
    // inactive, or it is new here), so the walk always takes the next step.
    _bounds.isKept = false;
    if (!HasGameObject()) {
        return;
    }
    for (GameObject* o = GetGameObject().Parent(); o != nullptr; o = o->Parent()) {
        SubtreeBounds& bounds = o->GetTransform()._bounds;
        if (!bounds.isKept) {
            break;
        }
        bounds.isKept = false;
    }
}

void Transform::MarkShapeChanged()
{
    _shapeStamp = ++g_boundsClock;
    InvalidateBounds();
}

std::uint64_t Transform::BoundsClock()
{
    return g_boundsClock;
}

std::uint64_t Transform::AllBoundsStamp()
{
    return g_allBoundsStamp;
}

void Transform::InvalidateAllBounds()
{
    g_allBoundsStamp = ++g_boundsClock;
}

}  // namespace engine
