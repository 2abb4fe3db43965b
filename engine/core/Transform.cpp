#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneRevision.h"
#include "engine/data/FieldVisitor.h"

namespace engine {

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
}

void Transform::OnHierarchyMoved(GameObject* /*previousParent*/)
{
    SceneRevision::Bump();
}

}  // namespace engine
