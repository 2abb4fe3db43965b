/*
 * Measures the children of a row or column, then places them, one axis at a time. The calculate
 * step stores minimum, preferred and flexible totals for its axis, and the set step shares out the
 * group's real size by those totals, so it has to run after the calculate step of the same axis.
 * Both steps gather the children and their sizes through the same helpers, which keeps totals and
 * placement in agreement. Setters do no layout themselves; they only mark the rect dirty.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

namespace engine {
namespace {

// Picks the slot in the per-axis totals. The width getters read slot 0 and the height getters slot
// 1, so the Axis values must keep that order.
constexpr int Index(Axis axis)
{
    return static_cast<int>(axis);
}

float Get(Vector2 v, Axis axis)
{
    return axis == Axis::Horizontal ? v.x : v.y;
}

void Put(Vector2& v, Axis axis, float value)
{
    (axis == Axis::Horizontal ? v.x : v.y) = value;
}

// Anchors the child to the parent's left (horizontal) or top (vertical)
// edge and puts its near edge `position` away from it, `size` long.
void PlaceChild(RectTransform& child, Axis axis, float position, float size)
{
    const float edge = axis == Axis::Horizontal ? 0.0f : 1.0f;
    Vector2 anchorMin = child.AnchorMin();
    Vector2 anchorMax = child.AnchorMax();
    Put(anchorMin, axis, edge);
    Put(anchorMax, axis, edge);
    child.SetAnchorMin(anchorMin);
    child.SetAnchorMax(anchorMax);
    // With both anchors on one edge the parent's size adds nothing, so the size delta is the size
    // itself.
    Vector2 sizeDelta = child.SizeDelta();
    Put(sizeDelta, axis, size);
    child.SetSizeDelta(sizeDelta);
    const Vector2 pivot = child.Pivot();
    Vector2 anchored = child.AnchoredPosition();
    // The anchored position locates the pivot, not the near edge, so the part of the size before
    // the pivot is added. With position 10, size 40 and pivot 0.5, x becomes 30 and y becomes -30;
    // y is negative because it counts upwards from the top anchor.
    Put(anchored, axis, axis == Axis::Horizontal ? position + size * pivot.x : -position - size * (1.0f - pivot.y));
    child.SetAnchoredPosition(anchored);
}

float CurrentSize(const RectTransform& child, Axis axis)
{
    return Get(child.GetRect().Size(), axis);
}

}  // namespace

void RectOffset::Fields(FieldVisitor& visitor)
{
    visitor.Field("left", left);
    visitor.Field("right", right);
    visitor.Field("top", top);
    visitor.Field("bottom", bottom);
}

template <class T>
void LayoutGroup::Set(T& field, T value)
{
    if (field == value) {
        return;
    }
    field = value;
    MarkLayoutDirty();
}

void LayoutGroup::SetPadding(RectOffset padding)
{
    Set(_padding, padding);
}
void LayoutGroup::SetSpacing(float spacing)
{
    Set(_spacing, spacing);
}
void LayoutGroup::SetAlignment(ChildAlignment alignment)
{
    Set(_childAlignment, alignment);
}
void LayoutGroup::SetControlChildWidth(bool value)
{
    Set(_controlChildWidth, value);
}
void LayoutGroup::SetControlChildHeight(bool value)
{
    Set(_controlChildHeight, value);
}
void LayoutGroup::SetChildForceExpandWidth(bool value)
{
    Set(_childForceExpandWidth, value);
}
void LayoutGroup::SetChildForceExpandHeight(bool value)
{
    Set(_childForceExpandHeight, value);
}
void LayoutGroup::SetReverseArrangement(bool value)
{
    Set(_reverseArrangement, value);
}

// Builds a new list of borrowed pointers on each call. Children without a RectTransform are
// skipped as well, and the reversal comes after the filtering, so it affects order only.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const
{
    std::vector<RectTransform*> children;
    for (const auto& child : GetGameObject().Children()) {
        auto* rect = RectTransform::Cast(&child->GetTransform());
        if (rect != nullptr && LayoutUtility::TakesPartInLayout(*rect)) {
            children.push_back(rect);
        }
    }
    if (_reverseArrangement) {
        std::reverse(children.begin(), children.end());
    }
    return children;
}

bool LayoutGroup::ControlsSize(Axis axis) const
{
    return axis == Axis::Horizontal ? _controlChildWidth : _controlChildHeight;
}

bool LayoutGroup::ForcesExpand(Axis axis) const
{
    return axis == Axis::Horizontal ? _childForceExpandWidth : _childForceExpandHeight;
}

float LayoutGroup::OwnSize(Axis axis) const
{
    const auto* rect = RectTransform::Cast(&GetTransform());
    return rect != nullptr ? Get(rect->GetRect().Size(), axis) : 0.0f;
}

float LayoutGroup::AlignmentOnAxis(Axis axis) const
{
    // Columns run left, centre, right; rows upper, middle, lower. Vertical
    // positions count down from the top, so "lower" is the far end.
    const int index = static_cast<int>(_childAlignment);
    // Relies on the enum listing three columns per row. MiddleRight is 5: 5 % 3 = 2 gives 1.0
    // horizontally, and 5 / 3 = 1 gives 0.5 vertically.
    return static_cast<float>(axis == Axis::Horizontal ? index % 3 : index / 3) * 0.5f;
}

float LayoutGroup::StartOffset(Axis axis, float contentSize) const
{
    const float padding = axis == Axis::Horizontal ? _padding.Horizontal() : _padding.Vertical();
    const float surplus = OwnSize(axis) - (contentSize + padding);
    // With size 200, padding 10 on both sides and content 100, the surplus is 80, so centred
    // content starts at 10 + 40 = 50. Content that is too large makes the surplus negative, and
    // centring then lets it overhang both ends equally.
    return (axis == Axis::Horizontal ? _padding.left : _padding.top) + surplus * AlignmentOnAxis(axis);
}

LayoutGroup::ChildSizes LayoutGroup::SizesOf(const RectTransform& child, Axis axis) const
{
    ChildSizes sizes;
    if (ControlsSize(axis)) {
        const LayoutUtility::LayoutSizes resolved = LayoutUtility::Sizes(child, axis);
        sizes.min = resolved.min;
        sizes.preferred = resolved.preferred;
        sizes.flexible = resolved.flexible;
    } else {
        // A child whose size is not controlled can neither shrink nor grow, so its minimum and
        // preferred sizes are both its current size.
        sizes.min = sizes.preferred = CurrentSize(child, axis);
    }
    if (ForcesExpand(axis)) {
        // Forcing raises a weight of 0 to 1 but leaves a larger one alone. It also widens the cell
        // of a child that keeps its own size.
        sizes.flexible = std::max(sizes.flexible, 1.0f);
    }
    return sizes;
}

void LayoutGroup::CalculateAlongAxis(Axis axis)
{
    const float padding = axis == Axis::Horizontal ? _padding.Horizontal() : _padding.Vertical();
    const bool isAcross = IsVertical() != (axis == Axis::Vertical);
    float totalMin = padding;
    float totalPreferred = padding;
    float totalFlexible = 0.0f;
    const std::vector<RectTransform*> children = LayoutChildren();
    for (const RectTransform* child : children) {
        const ChildSizes sizes = SizesOf(*child, axis);
        // Across the group the largest child decides; along it the children add up. Both start
        // from the padding, which is all that an empty group reports.
        if (isAcross) {
            totalMin = std::max(totalMin, sizes.min + padding);
            totalPreferred = std::max(totalPreferred, sizes.preferred + padding);
            totalFlexible = std::max(totalFlexible, sizes.flexible);
        } else {
            totalMin += sizes.min + _spacing;
            totalPreferred += sizes.preferred + _spacing;
            totalFlexible += sizes.flexible;
        }
    }
    // The loop adds spacing after every child, one too many. Three children of 50 with spacing 10
    // sum to 180, corrected to 170.
    if (!isAcross && !children.empty()) {
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    const int i = Index(axis);
    _totalMin[i] = totalMin;
    // Keeps the preferred total from falling below the minimum, so the divisor used in placement
    // is never negative.
    _totalPreferred[i] = std::max(totalMin, totalPreferred);
    _totalFlexible[i] = totalFlexible;
}

void LayoutGroup::SetChildrenAlongAxis(Axis axis)
{
    const float size = OwnSize(axis);
    const float padding = axis == Axis::Horizontal ? _padding.Horizontal() : _padding.Vertical();
    const bool isAcross = IsVertical() != (axis == Axis::Vertical);
    const bool controlsSize = ControlsSize(axis);
    const float alignment = AlignmentOnAxis(axis);
    const std::vector<RectTransform*> children = LayoutChildren();

    if (isAcross) {
        const float inner = size - padding;
        for (RectTransform* child : children) {
            const ChildSizes sizes = SizesOf(*child, axis);
            // The minimum wins even if the child then overflows. With an inner size of 80, minimum
            // 20 and preferred 50, the cell is 50, or 80 if the child is flexible.
            const float cell = std::max(sizes.min, std::min(inner, sizes.flexible > 0.0f ? size : sizes.preferred));
            const float start = StartOffset(axis, cell);
            if (controlsSize) {
                PlaceChild(*child, axis, start, cell);
            } else {
                // Read before PlaceChild moves the anchors, because the size of a stretched child
                // depends on them.
                const float current = CurrentSize(*child, axis);
                PlaceChild(*child, axis, start + (cell - current) * alignment, current);
            }
        }
        return;
    }

    const int i = Index(axis);
    float position = axis == Axis::Horizontal ? _padding.left : _padding.top;
    float perFlexibleUnit = 0.0f;
    const float surplus = size - _totalPreferred[i];
    if (surplus > 0.0f) {
        if (_totalFlexible[i] == 0.0f) {
            // The stored total includes the padding, which StartOffset adds itself, so it is taken
            // off here.
            position = StartOffset(axis, _totalPreferred[i] - padding);
        } else {
            // A surplus of 100 over weights 1 and 3 gives 25 per unit, so the children gain 25 and
            // 75.
            perFlexibleUnit = surplus / _totalFlexible[i];
        }
    }
    // Between the minimum and the preferred total, every child grows from
    // its minimum towards its preferred size by the same fraction.
    float towardsPreferred = 1.0f;
    // Equal totals would divide by zero. With totals 100 and 200 and a size of 150 the fraction is
    // 0.5, so a child between 40 and 80 gets 60. Below the minimum total it clamps to 0, and the
    // children overflow at their minimum sizes.
    if (_totalMin[i] != _totalPreferred[i]) {
        towardsPreferred = math::Clamp01((size - _totalMin[i]) / (_totalPreferred[i] - _totalMin[i]));
    }
    for (RectTransform* child : children) {
        const ChildSizes sizes = SizesOf(*child, axis);
        // The flexible share is nonzero only when there is a surplus, and the fraction is then 1,
        // so growth starts from the full preferred size.
        const float cell = math::Lerp(sizes.min, sizes.preferred, towardsPreferred) + sizes.flexible * perFlexibleUnit;
        if (controlsSize) {
            PlaceChild(*child, axis, position, cell);
        } else {
            const float current = CurrentSize(*child, axis);
            PlaceChild(*child, axis, position + (cell - current) * alignment, current);
        }
        // Advances by the cell, not by the child's own size, so children that keep their size
        // still line up with the measured totals.
        position += cell + _spacing;
    }
}

void LayoutGroup::MarkLayoutDirty()
{
    if (auto* rect = RectTransform::Cast(&GetTransform())) {
        LayoutRebuilder::MarkDirty(*rect);
    }
}

void LayoutGroup::OnEnable()
{
    MarkLayoutDirty();
}
void LayoutGroup::OnDisable()
{
    MarkLayoutDirty();
}

void LayoutGroup::Fields(FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("padding", _padding);
    visitor.Field("spacing", _spacing);
    visitor.Field("childAlignment", _childAlignment);
    visitor.Field("controlChildWidth", _controlChildWidth);
    visitor.Field("controlChildHeight", _controlChildHeight);
    visitor.Field("childForceExpandWidth", _childForceExpandWidth);
    visitor.Field("childForceExpandHeight", _childForceExpandHeight);
    visitor.Field("reverseArrangement", _reverseArrangement);
    // The visitor fills the members without going through Set, so the rect is marked here, once
    // for all of them.
    if (visitor.IsReading()) {
        MarkLayoutDirty();
    }
}

}  // namespace engine
