// Page transitions as sideways slides: a pushed page comes in from the
// right while the covered one leaves to the left; a closed page leaves to
// the right while the one below comes back from the left.
//
// With reduced motion (the user's setting) nothing slides: every page stays
// in the middle, and the transitions are short fades of its canvas group -
// the arriving page fades in while the leaving one fades out.
#pragma once

#include "app/pages/BasePageAnimation.h"
#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"

namespace app {

class PageHorizontalAnimation : public BasePageAnimation {
public:
    void Show() override;
    void Hide() override;
    void MoveOut() override;
    void MoveIn() override;

    // A slide of the world x position from where it is to `movePoint`.
    engine::Sequence StartAnimation(float movePoint);
    // A fade of the canvas group's alpha to `alpha`, over the fade time.
    engine::Sequence StartFade(float alpha);
    float FadeDuration() const { return _fadeDuration; }
    // The size of the page's parent rect (the page stack's object).
    engine::Vector2 GetCanvasSize() const;

    float RightPoint() const { return _rightPoint; }
    float LeftPoint() const { return _leftPoint; }
    float MiddlePoint() const { return _middlePoint; }

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    // Puts the page at world x = `x`, at depth 0, keeping its height.
    void PlaceAt(float x);
    static bool IsReducedMotion();
    // Sets the group's alpha; `SetAlpha` marks that a fade touched it, so a
    // later slide shows the page whole again.
    void SetAlpha(float alpha);
    void EndFadeForSlide();

    float _moveDuration = 0.3f;
    float _fadeDuration = 0.15f;
    bool _hasFaded = false;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    float _rightPoint = 0.0f;
    float _leftPoint = 0.0f;
    float _middlePoint = 0.0f;
};

}  // namespace app
