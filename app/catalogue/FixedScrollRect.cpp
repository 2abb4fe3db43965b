/*
 * Snaps a scroll view's content so that it rests on one child at a time. While dragging, _nowChild
 * moves to a neighbour that has come close enough; letting go picks the final child and sets
 * _lerpTo, the position to head for. LateUpdate eases the content there and clears _lerpTo on
 * arrival, so an empty _lerpTo means no snap is running.
 */
#include "app/catalogue/FixedScrollRect.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/MotionPreference.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace app {

void FixedScrollRect::Fields(engine::FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("_decelerationRate", _decelerationRate);
    visitor.Field("_minLerpedMagnitude", _minLerpedMagnitude);
    visitor.Field("_newChildDistanceInPercents", _newChildDistanceInPercents);
}

void FixedScrollRect::Awake()
{
    _scrollRect = GetGameObject().GetComponent<ScrollRectWithEvents>();
    ScrollRectWithEvents* scroll = _scrollRect.Get();
    if (scroll == nullptr) {
        return;
    }
    // The handlers test this handle before use, since an event may come when the component is
    // gone.
    engine::Ref<FixedScrollRect> self(this);
    _subscriptions.emplace_back(scroll->OnBeginDragEvent, [self](const engine::PointerEventData&) {
        if (self) {
            // The content follows the finger.
            self->_lerpTo.reset();
        }
    });
    _subscriptions.emplace_back(scroll->OnDragEvent, [self](const engine::PointerEventData&) {
        if (self) {
            self->SetNowChild(self->GetClosestIndex());
        }
    });
    _subscriptions.emplace_back(scroll->OnEndDragEvent, [self](const engine::PointerEventData& eventData) {
        if (self) {
            self->OnEndDrag(eventData);
        }
    });
}

void FixedScrollRect::Start()
{
    UpdateLerpToPosition();
}

engine::RectTransform* FixedScrollRect::Content() const
{
    const ScrollRectWithEvents* scroll = _scrollRect.Get();
    return scroll != nullptr ? scroll->Content() : nullptr;
}

int FixedScrollRect::ChildCount() const
{
    const engine::RectTransform* content = Content();
    return content != nullptr ? static_cast<int>(content->GetGameObject().ChildCount()) : 0;
}

engine::Vector2 FixedScrollRect::ContentPosition() const
{
    const engine::Vector3 position = Content()->LocalPosition();
    return {position.x, position.y};
}

void FixedScrollRect::PlaceContent(engine::Vector2 position) const
{
    Content()->SetLocalPosition({position.x, position.y, 0.0f});
}

// Negative, unchanged and out-of-range values are dropped without telling listeners. 0 passes even
// with no children, so ToBaseState works on an empty list.
void FixedScrollRect::SetNowChild(int value)
{
    if (value < 0 || value == _nowChild) {
        return;
    }
    if (value != 0 && value >= ChildCount()) {
        return;
    }
    _nowChild = value;
    OnNowChildChanged.Invoke(value);
}

// The content position that cancels the child's offset: a child at (300, 0) inside the content
// gives (-300, 0). Scrolling the content does not change the result.
engine::Vector2 FixedScrollRect::GetContentPositionLerpTo(int childIndex) const
{
    const engine::RectTransform* content = Content();
    if (content == nullptr || childIndex < 0 || childIndex >= ChildCount()) {
        return {};
    }
    const engine::Vector3 world = content->Child(static_cast<std::size_t>(childIndex)).Position();
    const engine::Vector3 local = content->InverseTransformPoint(world);
    return {-local.x, -local.y};
}

void FixedScrollRect::UpdateLerpToPosition()
{
    engine::RectTransform* content = Content();
    if (content == nullptr || _nowChild >= ChildCount()) {
        return;
    }
    // Without this the target could come from child positions that the layout has yet to update.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    const engine::Vector2 target = GetContentPositionLerpTo(_nowChild);
    if (_lerpTo) {
        _lerpTo = target;
    } else {
        PlaceContent(target);
    }
}

void FixedScrollRect::ToBaseState()
{
    SetNowChild(0);
    _lerpTo.reset();
}

void FixedScrollRect::SetChildWithLerp(int index)
{
    if (ChildCount() == 0) {
        return;
    }
    SetNowChild(index);
    // Uses _nowChild, not index: after a refused index the content goes back to the current child.
    _lerpTo = GetContentPositionLerpTo(_nowChild);
}

void FixedScrollRect::SetChild(int index)
{
    SetNowChild(index);
    if (_nowChild < ChildCount()) {
        PlaceContent(GetContentPositionLerpTo(_nowChild));
    }
}

// Each frame covers a fraction t of what is left: at a rate of 10 and a frame of 0.02 s, t is 0.2,
// so 100 units become 80, then 64. The cap at 1 keeps a long frame from overshooting.
void FixedScrollRect::LateUpdate()
{
    if (!_lerpTo || ChildCount() == 0) {
        return;
    }
    // With reduced motion the snap lands in one step, with no easing.
    const float t = engine::MotionPreference::IsReduced()
                        ? 1.0f
                        : std::clamp(std::min(_decelerationRate * engine::Time::DeltaTime(), 1.0f), 0.0f, 1.0f);
    const engine::Vector2 from = ContentPosition();
    const engine::Vector2 next{from.x + t * (_lerpTo->x - from.x), from.y + t * (_lerpTo->y - from.y)};
    const float dx = next.x - _lerpTo->x;
    const float dy = next.y - _lerpTo->y;
    // This is a squared distance, so a _minLerpedMagnitude of 4 means 2 units. Within it the
    // content lands exactly and the snap ends.
    if (dx * dx + dy * dy > _minLerpedMagnitude) {
        PlaceContent(next);
    } else {
        PlaceContent(*_lerpTo);
        _lerpTo.reset();
    }
}

// Moves by one child at most. With children 100 apart and a factor of 0.5, at 60 units past the
// current child the limit is 30 and the next is 40 away, so it stays; at 70 the limit is 35 and
// the next is 30 away, so it changes.
int FixedScrollRect::GetClosestIndex() const
{
    const engine::Vector2 position = ContentPosition();
    auto distance = [&](int index) {
        const engine::Vector2 target = GetContentPositionLerpTo(index);
        return std::hypot(position.x - target.x, position.y - target.y);
    };
    const float limit = distance(_nowChild) * _newChildDistanceInPercents;
    if (_nowChild - 1 >= 0 && distance(_nowChild - 1) < limit) {
        return _nowChild - 1;
    }
    if (_nowChild + 1 < ChildCount() && distance(_nowChild + 1) < limit) {
        return _nowChild + 1;
    }
    return _nowChild;
}

// Gives 1 for the next child, -1 for the previous, 0 for neither. On a horizontal view, a press at
// x 200 let go at x 150 has a negative vx and gives 1. If both axes scroll, the tests for -1 win.
int FixedScrollRect::GetMoveDirection(const engine::PointerEventData& eventData) const
{
    const float dx = eventData.position.x - eventData.pressPosition.x;
    const float dy = eventData.position.y - eventData.pressPosition.y;
    const float length = std::hypot(dx, dy);
    const float vx = length > 0.00001f ? dx / length : 0.0f;
    const float vy = length > 0.00001f ? dy / length : 0.0f;
    const ScrollRectWithEvents* scroll = _scrollRect.Get();
    const bool isHorizontal = scroll != nullptr && scroll->IsHorizontal();
    const bool isVertical = scroll != nullptr && scroll->IsVertical();
    if (vx > 0 && isHorizontal) {
        return -1;
    }
    if (vy < 0 && isVertical) {
        return -1;
    }
    if (vx < 0 && isHorizontal) {
        return 1;
    }
    if (vy > 0 && isVertical) {
        return 1;
    }
    return 0;
}

void FixedScrollRect::OnEndDrag(const engine::PointerEventData& eventData)
{
    const int count = ChildCount();
    if (count == 0) {
        return;
    }
    // The snap moves the content from here on, not the scroll view's inertia.
    if (ScrollRectWithEvents* scroll = _scrollRect.Get()) {
        scroll->StopMovement();
    }
    const int direction = GetMoveDirection(eventData);
    // At either end the index stays: with 3 children and _nowChild 2, 3 < 3 fails and the content
    // eases back to child 2.
    int index = _nowChild;
    if (direction == 1 && _nowChild + 1 < count) {
        index = _nowChild + 1;
    } else if (direction == -1 && _nowChild - 1 >= 0) {
        index = _nowChild - 1;
    }
    SetChildWithLerp(index);
}

void FixedScrollRect::DescribeAccessible(engine::AccessibleNode& node)
{
    int index = 0;
    for (engine::AccessibleNode& child : node.children) {
        if (child.role == engine::AccessibleRole::Item) {
            // Only Item nodes are counted, so other nodes do not shift the numbering compared with
            // _nowChild.
            child.state.isSelected = index == _nowChild;
            ++index;
        }
    }
}

}  // namespace app
