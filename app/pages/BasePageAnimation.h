// The transition animation of a page: Show (arrives on top), MoveOut
// (covered by a new page), MoveIn (the page above it closed) and Hide
// (closed). One transition runs at a time; starting one first ends the
// running one, whose end event is raised at once. An end event means the
// transition is over: completed, cut short by the next one, or ended by the
// component's destruction.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Sequence.h"

namespace app {

class BasePageAnimation : public engine::Component {
public:
    engine::Event<> OnShowAnimationStart;
    engine::Event<> OnShowAnimationEnd;
    engine::Event<> OnHideAnimationStart;
    engine::Event<> OnHideAnimationEnd;
    engine::Event<> OnMoveOutAnimationStart;
    engine::Event<> OnMoveOutAnimationEnd;
    engine::Event<> OnMoveInAnimationStart;
    engine::Event<> OnMoveInAnimationEnd;

    // True while the current transition's sequence is alive and playing.
    bool IsNowPlayingAnyAnimation() const { return _nowAnimation.IsPlaying(); }
    // True from the start of a move-out until the next show or move-in: the
    // page is leaving the screen or has left it.
    bool IsMovedOut() const { return _isMovedOut; }

    virtual void Show();
    virtual void Hide();
    virtual void MoveOut();
    virtual void MoveIn();

    void InvokeOnMoveOutAnimationEnd() { OnMoveOutAnimationEnd.Invoke(); }
    void InvokeOnMoveInAnimationEnd() { OnMoveInAnimationEnd.Invoke(); }
    void InvokeOnShowAnimationEnd() { OnShowAnimationEnd.Invoke(); }
    void InvokeOnHideAnimationEnd() { OnHideAnimationEnd.Invoke(); }

protected:
    // Only the concrete animations are made.
    BasePageAnimation() = default;

    void Awake() override;
    void OnDestroy() override;

    enum class Transition { Show, Hide, MoveOut, MoveIn };

    // Makes `sequence` the current transition. Whenever it ends - completed,
    // cut short or destroyed - the transition's end runs once: the end event,
    // after deactivating the object for a move-out.
    void Play(engine::Sequence sequence, Transition transition);

private:
    // Stops the running transition where it is; its end callbacks run now.
    void EndRunning();

    engine::Sequence _nowAnimation;
    bool _isMovedOut = false;
};

}  // namespace app
