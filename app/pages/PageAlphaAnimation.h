// Page transitions as fades of the page's canvas group.
#pragma once

#include "app/pages/BasePageAnimation.h"
#include "engine/ui/CanvasGroup.h"

namespace app {

class PageAlphaAnimation : public BasePageAnimation {
public:
    void Show() override;
    void Hide() override;
    void MoveOut() override;
    void MoveIn() override;

    // A fade of the canvas group's alpha from its current value to `alpha`.
    engine::Sequence StartAnimation(float alpha, float duration);

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    float _startAlpha = 0.0f;
    float _closeDuration = 0.2f;
    float _openDuration = 1.0f;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
};

}  // namespace app
