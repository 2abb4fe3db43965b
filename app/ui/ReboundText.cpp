#include "app/ui/ReboundText.h"

#include "app/ui/TextAutoSizeExtensions.h"
#include "engine/ui/RectTransform.h"

namespace app {

void ReboundText::SetText(std::string text)
{
    engine::TextLabel::SetText(std::move(text));
    _needRecalculate = true;
}

void ReboundText::SetDirty()
{
    _needRecalculate = true;
}

void ReboundText::RefitToTextScale()
{
    engine::TextLabel::RefitToTextScale();
    _needRecalculate = true;
}

void ReboundText::OnRectTransformDimensionsChange()
{
    engine::TextLabel::OnRectTransformDimensionsChange();
    // The layout pass reports the refit's own change too; only a size other
    // than the fitted one needs another refit.
    const engine::Rect rect = GetRectTransform().GetRect();
    if (!_hasFitted || rect.width != _fittedSize.x || rect.height != _fittedSize.y) {
        _needRecalculate = true;
    }
}

void ReboundText::LateUpdate()
{
    if (!_needRecalculate && _hasFitted && _fittedText == Text()) {
        return;
    }
    engine::RectTransform& rect = GetRectTransform();
    const float before = rect.GetRect().height;
    TextAutoSizeExtensions::ReboundRectTransformHeightFitText(*this);
    _needRecalculate = false;
    _fittedText = Text();
    _hasFitted = true;
    _fittedSize = {rect.GetRect().width, rect.GetRect().height};
    // Keep the top edge in place: the rect grew or shrank around its pivot.
    const float grown = rect.GetRect().height - before;
    if (grown != 0.0f) {
        engine::Vector2 position = rect.AnchoredPosition();
        position.y -= grown * (1.0f - rect.Pivot().y);
        rect.SetAnchoredPosition(position);
    }
}

}  // namespace app
