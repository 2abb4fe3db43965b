#include "app/pages/BasePageAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace app {

void BasePageAnimation::Awake()
{
    // Always refer to a sequence, so that "no transition" needs no special
    // case: an empty one, ended at once.
    _nowAnimation = engine::Tweens::CreateSequence();
    _nowAnimation.Kill(engine::KillMode::Complete);
}

void BasePageAnimation::OnDestroy()
{
    // A transition still running jumps to its end state and raises its end
    // event before the page goes.
    _nowAnimation.Kill(engine::KillMode::Complete);
}

void BasePageAnimation::Play(engine::Sequence sequence, Transition transition)
{
    engine::Ref<BasePageAnimation> self(this);
    sequence.OnKill([self, transition] {
        BasePageAnimation* animation = self.Get();
        if (animation == nullptr) {
            return;
        }
        switch (transition) {
        case Transition::Show:
            animation->InvokeOnShowAnimationEnd();
            break;
        case Transition::Hide:
            animation->InvokeOnHideAnimationEnd();
            break;
        case Transition::MoveOut:
            animation->GetGameObject().SetActive(false);
            animation->InvokeOnMoveOutAnimationEnd();
            break;
        case Transition::MoveIn:
            animation->InvokeOnMoveInAnimationEnd();
            break;
        }
    });
    _nowAnimation = std::move(sequence);
}

void BasePageAnimation::EndRunning()
{
    _nowAnimation.Kill(engine::KillMode::Stop);
}

void BasePageAnimation::Show()
{
    EndRunning();
    _isMovedOut = false;
    GetGameObject().SetActive(true);
    OnShowAnimationStart.Invoke();
}

void BasePageAnimation::Hide()
{
    EndRunning();
    OnHideAnimationStart.Invoke();
}

void BasePageAnimation::MoveOut()
{
    EndRunning();
    _isMovedOut = true;
    OnMoveOutAnimationStart.Invoke();
}

void BasePageAnimation::MoveIn()
{
    EndRunning();
    _isMovedOut = false;
    GetGameObject().SetActive(true);
    OnMoveInAnimationStart.Invoke();
}

}  // namespace app
