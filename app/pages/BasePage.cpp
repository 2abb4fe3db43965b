/*
 * Ties a page's life to its transitions: Awake finds or adds the animation, and the animation's
 * events then switch input and destroy the page. Hide only starts the closing transition; Dispose
 * follows from the hide's end event, which also comes when that transition is cut short. Moving in
 * or out leaves the input switch as it is.
 */
#include "app/pages/BasePage.h"

#include "app/pages/AdRequests.h"
#include "app/pages/PageHorizontalAnimation.h"
#include "app/pages/StackPages.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/FocusScope.h"

namespace app {

void BasePage::Awake()
{
    _stackPages = StackPages::Instance();
    engine::GameObject& object = GetGameObject();
    BasePageAnimation* animation = object.GetComponent<BasePageAnimation>();
    // The lookup is by the base type, so a template with a fade keeps it and one with no animation
    // slides.
    if (animation == nullptr) {
        animation = &object.AddComponent<PageHorizontalAnimation>();
    }
    _pageAnimation = animation;
    _canvasGroup = object.GetComponent<engine::CanvasGroup>();
    if (!_canvasGroup) {
        // The input switch lives on the group; a page template without one
        // still gets working touch handling.
        _canvasGroup = &object.AddComponent<engine::CanvasGroup>();
    }
    // Keyboard focus stays on the page on top while it takes touches.
    if (object.GetComponent<engine::FocusScope>() == nullptr) {
        object.AddComponent<engine::FocusScope>();
    }

    engine::Ref<BasePage> self(this);
    _subscriptions.emplace_back(animation->OnShowAnimationStart, [self] {
        if (self) {
            self->EnableInteraction(true);
        }
    });
    // Input goes off as the page starts to leave, so taps during the closing transition do not
    // reach it.
    _subscriptions.emplace_back(animation->OnHideAnimationStart, [self] {
        if (self) {
            self->EnableInteraction(false);
        }
    });
    _subscriptions.emplace_back(animation->OnHideAnimationEnd, [self] {
        if (self) {
            self->Dispose();
        }
    });
}

void BasePage::Show()
{
    if (BasePageAnimation* animation = _pageAnimation.Get()) {
        animation->Show();
    }
}

void BasePage::Hide()
{
    // The request goes out as the hide begins, before the animation starts, and does not depend on
    // there being an animation.
    if (_showAdAfterHide) {
        AdRequests::InterstitialAfterPageHide();
    }
    if (BasePageAnimation* animation = _pageAnimation.Get()) {
        animation->Hide();
    }
}

void BasePage::MoveIn()
{
    if (BasePageAnimation* animation = _pageAnimation.Get()) {
        animation->MoveIn();
    }
}

void BasePage::MoveOut()
{
    if (BasePageAnimation* animation = _pageAnimation.Get()) {
        animation->MoveOut();
    }
}

bool BasePage::IsMovedOut() const
{
    // A page whose animation is gone counts as not moved out.
    const BasePageAnimation* animation = _pageAnimation.Get();
    return animation != nullptr && animation->IsMovedOut();
}

void BasePage::Dispose()
{
    engine::Destroy(GetGameObject());
}

void BasePage::EnableInteraction(bool isEnable)
{
    if (engine::CanvasGroup* group = _canvasGroup.Get()) {
        group->SetBlocksRaycasts(isEnable);
    }
}

void BasePage::Fields(engine::FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("_showAdAfterHide", _showAdAfterHide);
    visitor.Field("PageType", _pageType);
}

}  // namespace app
