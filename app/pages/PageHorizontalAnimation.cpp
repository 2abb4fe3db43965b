#include "app/pages/PageHorizontalAnimation.h"

#include "app/pages/RectTransformExtensions.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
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
    const float width = GetCanvasSize().x;
    _middlePoint = 0.0f;
    _rightPoint = width / kSideDivisor;
    _leftPoint = -(width / kSideDivisor);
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
    GetTransform().SetPosition({x, position.y, 0.0f});
}

void PageHorizontalAnimation::Show()
{
    BasePageAnimation::Show();
    PlaceAt(_rightPoint);
    Play(StartAnimation(_middlePoint), Transition::Show);
}

void PageHorizontalAnimation::MoveOut()
{
    BasePageAnimation::MoveOut();
    Play(StartAnimation(_leftPoint), Transition::MoveOut);
}

void PageHorizontalAnimation::MoveIn()
{
    BasePageAnimation::MoveIn();
    PlaceAt(_leftPoint);
    Play(StartAnimation(_middlePoint), Transition::MoveIn);
}

void PageHorizontalAnimation::Hide()
{
    BasePageAnimation::Hide();
    Play(StartAnimation(_rightPoint), Transition::Hide);
}

void PageHorizontalAnimation::Fields(engine::FieldVisitor& visitor)
{
    BasePageAnimation::Fields(visitor);
    visitor.Field("_moveDuration", _moveDuration);
    // The points are recomputed on creation; stored values are read and
    // dumped but have no effect.
    visitor.Field("_rightPoint", _rightPoint);
    visitor.Field("_leftPoint", _leftPoint);
    visitor.Field("_middlePoint", _middlePoint);
}

}  // namespace app
