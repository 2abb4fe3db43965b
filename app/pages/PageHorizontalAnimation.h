// Page transitions as sideways slides: a pushed page comes in from the
// right while the covered one leaves to the left; a closed page leaves to
// the right while the one below comes back from the left.
#pragma once

#include "app/pages/BasePageAnimation.h"
#include "engine/core/Math.h"

namespace app {

class PageHorizontalAnimation : public BasePageAnimation {
public:
    void Show() override;
    void Hide() override;
    void MoveOut() override;
    void MoveIn() override;

    // A slide of the world x position from where it is to `movePoint`.
    engine::Sequence StartAnimation(float movePoint);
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

    float _moveDuration = 0.3f;
    float _rightPoint = 0.0f;
    float _leftPoint = 0.0f;
    float _middlePoint = 0.0f;
};

}  // namespace app
