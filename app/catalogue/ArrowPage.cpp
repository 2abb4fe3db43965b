/*
 * Keeps two arrows in step with a carousel and turns their clicks into steps. Start finds the
 * carousel, sets the arrows for its current child and subscribes to its changes. A click moves the
 * carousel, whose change event then brings UpdateArrow the new index, so the click handlers do not
 * touch the arrows themselves.
 */
#include "app/catalogue/ArrowPage.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace app {

void ArrowPage::Fields(engine::FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("_leftArrow", _leftArrow);
    visitor.Field("_rightArrow", _rightArrow);
    visitor.Field("_alpha", _alpha);
}

void ArrowPage::Start()
{
    _scrollRect = GetGameObject().GetComponent<FixedScrollRect>();
    _scrollRectWithEvents = GetGameObject().GetComponent<ScrollRectWithEvents>();
    FixedScrollRect* carousel = _scrollRect.Get();
    // Without a carousel nothing is subscribed and the arrows keep the look they have.
    if (carousel == nullptr) {
        return;
    }
    // The event reports changes, so the starting position has to be applied by hand.
    UpdateArrow(carousel->NowChild());
    engine::Ref<ArrowPage> self(this);
    _subscriptions.emplace_back(carousel->OnNowChildChanged, [self](int index) {
        if (self) {
            self->UpdateArrow(index);
        }
    });
    ListenToClicks(_leftArrow.Get(), &FixedScrollRect::SetPreviousChildWithLerp);
    ListenToClicks(_rightArrow.Get(), &FixedScrollRect::SetNextChildWithLerp);
}

// The member pointer chooses the direction, so one method serves both arrows. An arrow without a
// Button gets no click handler but is still dimmed by UpdateArrow.
void ArrowPage::ListenToClicks(engine::CanvasGroup* arrow, void (FixedScrollRect::*step)())
{
    engine::Button* button = arrow != nullptr ? arrow->GetGameObject().GetComponent<engine::Button>() : nullptr;
    if (button == nullptr) {
        return;
    }
    engine::Ref<FixedScrollRect> carousel = _scrollRect;
    _subscriptions.emplace_back(button->OnClick, [carousel, step] {
        if (FixedScrollRect* target = carousel.Get()) {
            (target->*step)();
        }
    });
}

void ArrowPage::SetArrow(engine::CanvasGroup* arrow, bool isUsable, float dimmedAlpha)
{
    if (arrow == nullptr) {
        return;
    }
    arrow->SetAlpha(isUsable ? 1.0f : dimmedAlpha);
    arrow->SetInteractable(isUsable);
}

void ArrowPage::UpdateArrow(int index)
{
    const FixedScrollRect* carousel = _scrollRect.Get();
    const int count = carousel != nullptr ? carousel->ChildCount() : 0;
    bool isLeftUsable = true;
    bool isRightUsable = true;
    // With three children, index 0 dims the left arrow, index 2 the right one, and index 1 leaves
    // both usable.
    if (index == 0) {
        isLeftUsable = false;
    } else if (index == count - 1) {
        isRightUsable = false;
    }
    SetArrow(_leftArrow.Get(), isLeftUsable, _alpha);
    SetArrow(_rightArrow.Get(), isRightUsable, _alpha);
}

}  // namespace app
