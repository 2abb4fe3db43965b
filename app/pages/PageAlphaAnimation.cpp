/*
 * Fades a page in from _startAlpha to 1 and out from its current alpha to 0. Each transition calls
 * the base first, which ends the running one and raises the start event, and then hands a new
 * sequence to Play, whose end raises the end event.
 */
#include "app/pages/PageAlphaAnimation.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace app {

void PageAlphaAnimation::Awake()
{
    BasePageAnimation::Awake();
    _canvasGroup = GetGameObject().GetComponent<engine::CanvasGroup>();
}

engine::Sequence PageAlphaAnimation::StartAnimation(float alpha, float duration)
{
    // The tween captures the group's Ref and not this. With no group the fade changes nothing but
    // still takes its duration.
    engine::Ref<engine::CanvasGroup> group = _canvasGroup;
    auto sequence = engine::Tweens::CreateSequence();
    sequence.Append(engine::Tweens::To([group] { return group ? group->Alpha() : 0.0f; },
                                       [group](float value) {
                                           if (group) {
                                               group->SetAlpha(value);
                                           }
                                       },
                                       alpha, duration));
    return sequence;
}

void PageAlphaAnimation::Show()
{
    BasePageAnimation::Show();
    // Set before the fade is built, since the fade starts from the current alpha; a page already
    // at 1 would otherwise not fade.
    if (_canvasGroup) {
        _canvasGroup->SetAlpha(_startAlpha);
    }
    Play(StartAnimation(1.0f, _openDuration), Transition::Show);
}

void PageAlphaAnimation::MoveOut()
{
    BasePageAnimation::MoveOut();
    Play(StartAnimation(0.0f, _closeDuration), Transition::MoveOut);
}

void PageAlphaAnimation::MoveIn()
{
    BasePageAnimation::MoveIn();
    if (_canvasGroup) {
        _canvasGroup->SetAlpha(_startAlpha);
    }
    Play(StartAnimation(1.0f, _openDuration), Transition::MoveIn);
}

void PageAlphaAnimation::Hide()
{
    BasePageAnimation::Hide();
    // No starting alpha is set: a page closed when its show has reached 0.4 fades from 0.4,
    // without a jump.
    Play(StartAnimation(0.0f, _closeDuration), Transition::Hide);
}

void PageAlphaAnimation::Fields(engine::FieldVisitor& visitor)
{
    BasePageAnimation::Fields(visitor);
    visitor.Field("_startAlpha", _startAlpha);
    visitor.Field("_closeDuration", _closeDuration);
    visitor.Field("_openDuration", _openDuration);
}

}  // namespace app
