// Turns the scroll view on the same object into a carousel: one current
// item (`NowChild`, an index among the content's children) that follows the
// finger during a drag, a decision at release to go one item forward, one
// back or stay, and a smooth snap that brings the chosen item's pivot to the
// viewport's origin. To screen readers the current item is the selected
// one of the list.
//
// The snap covers the fraction min(rate x delta time, 1) of the remaining
// distance each frame and lands exactly once the squared distance is at
// most `_minLerpedMagnitude`; with reduced motion (the user's setting) it
// lands in the first frame. On a carousel without items the arrows, the
// snaps and the jumps do nothing: there is no item to aim at.
#pragma once

#include "app/catalogue/ScrollRectWithEvents.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/AccessibleNode.h"

#include <optional>
#include <vector>

namespace app {

class FixedScrollRect : public engine::Component, public engine::IAccessibleSource {
public:
    void DescribeAccessible(engine::AccessibleNode& node) override;
    int NowChild() const { return _nowChild; }
    // Raised with the new index whenever the current item changes.
    engine::Event<int> OnNowChildChanged;
    ScrollRectWithEvents* ScrollRect() const { return _scrollRect.Get(); }

    // Re-aims the carousel at the current item: at once when no snap runs,
    // by replacing the running snap's target otherwise.
    void UpdateLerpToPosition();
    // Current item 0, no snap; the content stays where it is.
    void ToBaseState();
    void SetChildWithLerp(int index);
    void SetPreviousChildWithLerp() { SetChildWithLerp(_nowChild - 1); }
    void SetNextChildWithLerp() { SetChildWithLerp(_nowChild + 1); }
    // Chooses an item and puts the content on it at once.
    void SetChild(int index);
    // The content position that shows item `childIndex`.
    engine::Vector2 GetContentPositionLerpTo(int childIndex) const;
    bool IsSnapping() const { return _lerpTo.has_value(); }
    int ChildCount() const;

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    // Every change of the current item goes through here.
    void SetNowChild(int value);
    int GetClosestIndex() const;
    int GetMoveDirection(const engine::PointerEventData& eventData) const;
    void OnEndDrag(const engine::PointerEventData& eventData);
    engine::RectTransform* Content() const;
    engine::Vector2 ContentPosition() const;
    void PlaceContent(engine::Vector2 position) const;

    float _decelerationRate = 10.0f;
    float _minLerpedMagnitude = 0.25f;
    float _newChildDistanceInPercents = 0.25f;
    std::optional<engine::Vector2> _lerpTo;
    int _nowChild = 0;
    engine::Ref<ScrollRectWithEvents> _scrollRect;
    std::vector<engine::ScopedSubscription> _subscriptions;
};

}  // namespace app
