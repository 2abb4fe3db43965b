// A thin bar beside a scroll view that shows it scrolls: its length is the
// part of the content in view and its place follows the scroll position.
// It sits on the bar's own object (a graphic, usually an Image), whose
// parent is the track the bar runs along, and it hides the bar while the
// whole content fits the view.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class ScrollRect;

class ScrollIndicator : public Component {
public:
    ScrollRect* Target() const { return _scrollRect.Get(); }
    void SetTarget(ScrollRect* scrollRect) { _scrollRect = scrollRect; }
    // Along the vertical axis (true) or the horizontal one.
    bool IsVertical() const { return _isVertical; }
    void SetVertical(bool value) { _isVertical = value; }
    // The bar never gets shorter than this fraction of its track.
    float MinimumLength() const { return _minimumLength; }
    void SetMinimumLength(float fraction) { _minimumLength = fraction; }

    // Whether the bar shows (the content is longer than the view).
    bool IsShown() const { return _isShown; }

    // Places the bar now; LateUpdate does it every frame.
    void Refresh();

    void Fields(FieldVisitor& visitor) override;

protected:
    void LateUpdate() override;

private:
    Ref<ScrollRect> _scrollRect;
    bool _isVertical = true;
    float _minimumLength = 0.08f;
    bool _isShown = false;
};

}  // namespace engine
