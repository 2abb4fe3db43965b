/*
 * Turns stored anchors, pivot, anchored position and size delta into rectangles, positions and
 * screen hits on demand. Sizes resolve from the parent downwards: a rect asks for its parent's
 * rect, which asks for its own parent's, and each keeps its answer for the current scene revision.
 * Changes leave through two doors: moves report a placement change only, while shape changes also
 * queue the element for the layout pass. Screen queries go through the canvas camera and report an
 * empty rect or a miss without one.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneRevision.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

namespace engine {

void RectTransform::SetAnchorMin(Vector2 value)
{
    // An equal value returns early, so a layout that writes the same numbers again does not mark
    // the rect dirty again.
    if (value == _anchorMin) {
        return;
    }
    _anchorMin = value;
    OnShapeChanged();
}

void RectTransform::SetAnchorMax(Vector2 value)
{
    if (value == _anchorMax) {
        return;
    }
    _anchorMax = value;
    OnShapeChanged();
}

void RectTransform::SetAnchoredPosition(Vector2 value)
{
    if (value == _anchoredPosition) {
        return;
    }
    _anchoredPosition = value;
    // A move changes no size, so this skips OnShapeChanged and queues no layout work.
    OnPlacementChanged();
}

void RectTransform::SetSizeDelta(Vector2 value)
{
    if (value == _sizeDelta) {
        return;
    }
    _sizeDelta = value;
    OnShapeChanged();
}

void RectTransform::SetPivot(Vector2 value)
{
    if (value == _pivot) {
        return;
    }
    _pivot = value;
    OnShapeChanged();
}

RectTransform* RectTransform::ParentRectTransform() const
{
    Transform* parent = Parent();
    return parent != nullptr ? RectTransform::Cast(parent) : nullptr;
}

Rect RectTransform::ParentRect() const
{
    const RectTransform* parent = ParentRectTransform();
    return parent != nullptr ? parent->GetRect() : Rect{};
}

Vector2 RectTransform::OffsetMin() const
{
    return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot);
}

Vector2 RectTransform::OffsetMax() const
{
    return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2{1.0f, 1.0f} - _pivot);
}

void RectTransform::SetOffsetMin(Vector2 value)
{
    const Vector2 shift = value - OffsetMin();
    if (shift == Vector2{}) {
        return;
    }
    // The min corner moves by `shift` and the max corner stays: the size
    // shrinks by it and the pivot follows its share of the move.
    _sizeDelta -= shift;
    // With size delta 100, pivot 0.5 and position 0, the offsets are -50 and 50. Setting the min
    // to -30 gives shift 20, size delta 80 and position 10, so the offsets become -30 and 50.
    _anchoredPosition += Vector2::Scale(shift, Vector2{1.0f, 1.0f} - _pivot);
    OnShapeChanged();
}

void RectTransform::SetOffsetMax(Vector2 value)
{
    const Vector2 shift = value - OffsetMax();
    if (shift == Vector2{}) {
        return;
    }
    _sizeDelta += shift;
    // The min corner stays here, so the pivot moves by its own fraction of the shift: from offsets
    // -50 and 50 at pivot 0.5, a max of 70 gives size delta 120 and position 10, and the min is
    // still -50.
    _anchoredPosition += Vector2::Scale(shift, _pivot);
    OnShapeChanged();
}

Vector2 RectTransform::SizeForParentSize(Vector2 parentSize) const
{
    return Vector2::Scale(_anchorMax - _anchorMin, parentSize) + _sizeDelta;
}

Rect RectTransform::GetRect() const
{
    const std::uint64_t revision = SceneRevision::Current();
    // The kept rect is good for one scene revision only. A parent's resize is not pushed to its
    // children; they compute again when asked under a newer revision.
    if (_rectRevision != revision) {
        const Vector2 size = SizeForParentSize(ParentRect().Size());
        // The origin of local space is the pivot, so the min corner lies at minus size times
        // pivot: size 200 by 100 with pivot (0.5, 1) gives x -100, y -100.
        _rect = {-size.x * _pivot.x, -size.y * _pivot.y, size.x, size.y};
        _rectRevision = revision;
    }
    return _rect;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    const Rect parent = ParentRect();
    Vector2 delta = _sizeDelta;
    if (axis == Axis::Horizontal) {
        // Solves SizeForParentSize for the size delta. In a parent 400 wide with anchors 0 and 1,
        // a width of 300 needs a delta of -100. The result holds for the parent's present size;
        // stretched anchors still follow later resizes.
        delta.x = size - parent.width * (_anchorMax.x - _anchorMin.x);
    } else {
        delta.y = size - parent.height * (_anchorMax.y - _anchorMin.y);
    }
    SetSizeDelta(delta);
}

Vector3 RectTransform::LocalPosition() const
{
    const Rect parent = ParentRect();
    // The anchor point is taken at the pivot's fraction between the two anchors. For a parent rect
    // starting at x -200 and 400 wide, anchors 0 and 1 with pivot 0.5 give 0.5, hence a reference
    // x of 0.
    const Vector2 anchorPivot = _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot);
    const Vector2 reference = parent.Min() + Vector2::Scale(parent.Size(), anchorPivot);
    return {reference.x + _anchoredPosition.x, reference.y + _anchoredPosition.y, _z};
}

void RectTransform::SetLocalPosition(Vector3 position)
{
    const Vector3 current = LocalPosition();
    const Vector2 shift{position.x - current.x, position.y - current.y};
    if (shift == Vector2{} && position.z == _z) {
        return;
    }
    // The anchor reference does not depend on the anchored position, so adding the difference in
    // local position lands exactly on the target without working the reference out again.
    _anchoredPosition += shift;
    _z = position.z;
    OnPlacementChanged();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const
{
    const Rect r = GetRect();
    const Matrix4 m = LocalToWorldMatrix();
    return {m.MultiplyPoint({r.XMin(), r.YMin(), 0.0f}), m.MultiplyPoint({r.XMin(), r.YMax(), 0.0f}),
            m.MultiplyPoint({r.XMax(), r.YMax(), 0.0f}), m.MultiplyPoint({r.XMax(), r.YMin(), 0.0f})};
}

Rect RectTransform::ScreenRect() const
{
    const Camera* camera = Canvas::CameraFor(GetGameObject());
    if (camera == nullptr) {
        return {};
    }
    const auto corners = GetWorldCorners();
    // The bounds start inverted so that the first corner replaces all four. A rotated element
    // yields the upright box around its corners, which is larger than the element itself.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Vector3& corner : corners) {
        const Vector3 s = camera->WorldToScreenPoint(corner);
        minX = std::min(minX, s.x);
        minY = std::min(minY, s.y);
        maxX = std::max(maxX, s.x);
        maxY = std::max(maxY, s.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const
{
    const Camera* camera = Canvas::CameraFor(GetGameObject());
    if (camera == nullptr) {
        return false;
    }
    const Vector3 world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0.0f});
    const Vector3 p = InverseTransformPoint(world);
    local = {p.x, p.y};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const
{
    // Testing in local space rather than against ScreenRect keeps the answer exact for rotated
    // elements.
    Vector2 local;
    if (!ScreenPointToLocal(screenPoint, local)) {
        return false;
    }
    const Rect r = GetRect();
    // All four edges count as inside, so a point on an edge shared by two elements hits both.
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

void RectTransform::Fields(FieldVisitor& visitor)
{
    visitor.Field("anchorMin", _anchorMin);
    visitor.Field("anchorMax", _anchorMax);
    visitor.Field("anchoredPosition", _anchoredPosition);
    visitor.Field("sizeDelta", _sizeDelta);
    visitor.Field("pivot", _pivot);
    visitor.Field("z", _z);
    visitor.Field("localRotationZ", _localRotationZ);
    visitor.Field("localScale", _localScale);
    // Reading writes the members directly, past the setters, so one shape change at the end stands
    // in for all of theirs.
    if (visitor.IsReading()) {
        OnShapeChanged();
    }
}

void RectTransform::CopyPlacementFrom(const Transform& other)
{
    if (const auto* rect = RectTransform::Cast(&other)) {
        _anchorMin = rect->_anchorMin;
        _anchorMax = rect->_anchorMax;
        _anchoredPosition = rect->_anchoredPosition;
        _sizeDelta = rect->_sizeDelta;
        _pivot = rect->_pivot;
        _z = rect->_z;
        _localRotationZ = rect->_localRotationZ;
        _localScale = rect->_localScale;
        OnShapeChanged();
        return;
    }
    // From a plain transform: keep where it was, as a point-anchored box.
    const Vector3 position = other.LocalPosition();
    // Anchors, size delta and pivot keep their present values, since a plain transform has none to
    // give.
    _anchoredPosition = {position.x, position.y};
    _z = position.z;
    _localRotationZ = other.LocalRotationZ();
    _localScale = other.LocalScale();
    OnShapeChanged();
}

void RectTransform::OnShapeChanged()
{
    // The base version is named explicitly because this adds layout work on top of an ordinary
    // placement change; the pure moves call OnPlacementChanged alone.
    MarkShapeChanged();
    Transform::OnPlacementChanged();
    LayoutRebuilder::MarkDirty(*this);
}

// The size an element is activated with is the one that later changes are
// measured against; a rect that reappears keeps the size it had, so that it
// hears of a resize it missed while inactive.
void RectTransform::OnEnable()
{
    if (!_hasKnownSize) {
        _hasKnownSize = true;
        _knownSize = GetRect().Size();
    }
    LayoutRebuilder::MarkDirty(*this);
}

// The parent is marked as well: by the time the layout pass runs, a rect
// disabled on its way to destruction is gone, and the group that laid it
// out must still close the gap.
void RectTransform::OnDisable()
{
    LayoutRebuilder::MarkDirty(*this);
    if (RectTransform* parent = ParentRectTransform()) {
        LayoutRebuilder::MarkDirty(*parent);
    }
}

void RectTransform::OnHierarchyMoved(GameObject* previousParent)
{
    Transform::OnHierarchyMoved(previousParent);
    LayoutRebuilder::MarkDirty(*this);
    // The old parent's layout must close the gap left behind. A reorder under the same parent
    // leaves no gap, so only the rect itself is marked.
    if (previousParent != nullptr && previousParent != GetGameObject().Parent()) {
        if (auto* parent = RectTransform::Cast(&previousParent->GetTransform())) {
            LayoutRebuilder::MarkDirty(*parent);
        }
    }
}

}  // namespace engine
