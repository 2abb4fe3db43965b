/*
 * Slides a page in from the right, off to the left when covered, back from the left, and out to
 * the right when closed; with reduced motion the four become fades. Each transition calls the base
 * first, to end the running one, then sets its starting state and hands a sequence to Play. The
 * motion setting is read at each transition, so slides and fades can alternate on one page, and
 * _hasFaded carries what a slide must undo.
 */
#include "app/pages/PageHorizontalAnimation.h"

#include "app/pages/RectTransformExtensions.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/MotionPreference.h"
#include "engine/ui/RectTransform.h"

namespace app {
namespace {
// World units per canvas unit of the side points: one page width to the side
// of a full-screen canvas (see engine/ui/Canvas.h).
constexpr float kSideDivisor = 150.0f;
}  // namespace

void PageHorizontalAnimation::Awake()
{
    BasePageAnimation::Awake();
    // A parent 1080 wide gives side points of 7.2 and -7.2. The width is read once, so a later
    // resize does not move them; with no RectTransform parent it is 0 and all three points
    // coincide.
    const float width = GetCanvasSize().x;
    _middlePoint = 0.0f;
    _rightPoint = width / kSideDivisor;
    _leftPoint = -(width / kSideDivisor);
    _canvasGroup = GetGameObject().GetComponent<engine::CanvasGroup>();
}

bool PageHorizontalAnimation::IsReducedMotion()
{
    return engine::MotionPreference::IsReduced();
}

void PageHorizontalAnimation::SetAlpha(float alpha)
{
    if (_canvasGroup) {
        _canvasGroup->SetAlpha(alpha);
        _hasFaded = true;
    }
}

// A page covered by a fade is left at alpha 0, and sliding it back without this would bring it in
// invisible. A page that has not faded keeps the alpha it has.
void PageHorizontalAnimation::EndFadeForSlide()
{
    if (_hasFaded && _canvasGroup) {
        _canvasGroup->SetAlpha(1.0f);
    }
    _hasFaded = false;
}

engine::Sequence PageHorizontalAnimation::StartFade(float alpha)
{
    engine::Ref<engine::CanvasGroup> group = _canvasGroup;
    auto sequence = engine::Tweens::CreateSequence();
    // A page without a group still takes the fade's time, so that what
    // waits for the transition's end sees the same timing.
    sequence.Append(engine::Tweens::To([group] { return group ? group->Alpha() : 1.0f; },
                                       [group](float value) {
                                           if (group) {
                                               group->SetAlpha(value);
                                           }
                                       },
                                       alpha, _fadeDuration));
    return sequence;
}

engine::Vector2 PageHorizontalAnimation::GetCanvasSize() const
{
    const engine::Transform* parent = GetTransform().Parent();
    const auto* rect = parent != nullptr ? dynamic_cast<const engine::RectTransform*>(parent) : nullptr;
    return rect != nullptr ? RectTransformExtensions::GetSizeWithCurrentAnchors(*rect) : engine::Vector2{};
}

engine::Sequence PageHorizontalAnimation::StartAnimation(float movePoint)
{
    auto sequence = engine::Tweens::CreateSequence();
    sequence.Append(engine::Tweens::MoveX(GetTransform(), movePoint, _moveDuration, false));
    return sequence;
}

void PageHorizontalAnimation::PlaceAt(float x)
{
    const engine::Vector3 position = GetTransform().Position();
    // Height is kept, while depth is reset to 0.
    GetTransform().SetPosition({x, position.y, 0.0f});
}

void PageHorizontalAnimation::Show()
{
    BasePageAnimation::Show();
    if (IsReducedMotion()) {
        // An earlier slide may have left the page at a side point, where a fade would not be seen.
        PlaceAt(_middlePoint);
        SetAlpha(0.0f);
        Play(StartFade(1.0f), Transition::Show);
        return;
    }
    EndFadeForSlide();
    PlaceAt(_rightPoint);
    Play(StartAnimation(_middlePoint), Transition::Show);
}

void PageHorizontalAnimation::MoveOut()
{
    BasePageAnimation::MoveOut();
    if (IsReducedMotion()) {
        // Writes the alpha back unchanged: the call is there to set _hasFaded, so that a later
        // slide restores the alpha to 1.
        SetAlpha(_canvasGroup ? _canvasGroup->Alpha() : 1.0f);
        Play(StartFade(0.0f), Transition::MoveOut);
        return;
    }
    EndFadeForSlide();
    // Starts from where the page is, so one covered halfway through its show turns back without a
    // jump.
    Play(StartAnimation(_leftPoint), Transition::MoveOut);
}

void PageHorizontalAnimation::MoveIn()
{
    BasePageAnimation::MoveIn();
    if (IsReducedMotion()) {
        PlaceAt(_middlePoint);
        SetAlpha(0.0f);
        Play(StartFade(1.0f), Transition::MoveIn);
        return;
    }
    EndFadeForSlide();
    // Placed at the left even if the move-out was cut short on the way, so the return covers the
    // full width.
    PlaceAt(_leftPoint);
    Play(StartAnimation(_middlePoint), Transition::MoveIn);
}

void PageHorizontalAnimation::Hide()
{
    BasePageAnimation::Hide();
    if (IsReducedMotion()) {
        // As in MoveOut, this marks the page as faded and leaves its alpha as it was.
        SetAlpha(_canvasGroup ? _canvasGroup->Alpha() : 1.0f);
        Play(StartFade(0.0f), Transition::Hide);
        return;
    }
    EndFadeForSlide();
    Play(StartAnimation(_rightPoint), Transition::Hide);
}

void PageHorizontalAnimation::Fields(engine::FieldVisitor& visitor)
{
    BasePageAnimation::Fields(visitor);
    visitor.Field("_moveDuration", _moveDuration);
    visitor.Field("_fadeDuration", _fadeDuration, 0.0f, 10.0f);
    // The points are recomputed on creation; stored values are read and
    // dumped but have no effect.
    visitor.Field("_rightPoint", _rightPoint);
    visitor.Field("_leftPoint", _leftPoint);
    visitor.Field("_middlePoint", _middlePoint);
}

}  // namespace app
