// A previous and a next arrow for the carousel on the same object. The arrow
// that cannot be used is dimmed to `_alpha` and made non-interactable.
#pragma once

#include "app/catalogue/FixedScrollRect.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/CanvasGroup.h"

#include <vector>

namespace app {

class ArrowPage : public engine::Component {
public:
    void UpdateArrow(int index);
    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Start() override;

private:
    static void SetArrow(engine::CanvasGroup* arrow, bool isUsable, float dimmedAlpha);
    void ListenToClicks(engine::CanvasGroup* arrow, void (FixedScrollRect::*step)());

    engine::Ref<engine::CanvasGroup> _leftArrow;
    engine::Ref<engine::CanvasGroup> _rightArrow;
    float _alpha = 0.5f;
    engine::Ref<FixedScrollRect> _scrollRect;
    engine::Ref<ScrollRectWithEvents> _scrollRectWithEvents;
    std::vector<engine::ScopedSubscription> _subscriptions;
};

}  // namespace app
