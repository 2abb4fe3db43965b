/*
 * Resizes its own rect to the size LayoutUtility reports, one axis at a time. Changes to a fit
 * mode or to the enabled state only mark the rect dirty; the sizing itself happens when
 * SetLayoutHorizontal and SetLayoutVertical are called, both through Fit.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::SetHorizontalFit(FitMode mode)
{
    if (mode == _horizontalFit) {
        return;
    }
    _horizontalFit = mode;
    MarkLayoutDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode mode)
{
    if (mode == _verticalFit) {
        return;
    }
    _verticalFit = mode;
    MarkLayoutDirty();
}

void ContentSizeFitter::SetLayoutHorizontal()
{
    Fit(Axis::Horizontal, _horizontalFit);
}
void ContentSizeFitter::SetLayoutVertical()
{
    Fit(Axis::Vertical, _verticalFit);
}

void ContentSizeFitter::Fit(Axis axis, FitMode mode)
{
    auto* rect = RectTransform::Cast(&GetTransform());
    // An unconstrained axis is left untouched, keeping whatever size it had.
    if (rect == nullptr || mode == FitMode::Unconstrained) {
        return;
    }
    const float size =
        mode == FitMode::MinSize ? LayoutUtility::MinSize(*rect, axis) : LayoutUtility::PreferredSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(axis, size);
}

void ContentSizeFitter::MarkLayoutDirty()
{
    // On an object whose transform is not a RectTransform this does nothing.
    if (auto* rect = RectTransform::Cast(&GetTransform())) {
        LayoutRebuilder::MarkDirty(*rect);
    }
}

void ContentSizeFitter::OnEnable()
{
    MarkLayoutDirty();
}
void ContentSizeFitter::OnDisable()
{
    MarkLayoutDirty();
}

void ContentSizeFitter::Fields(FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("horizontalFit", _horizontalFit);
    visitor.Field("verticalFit", _verticalFit);
    // Reading writes the fields directly and bypasses the setters, so the rect has to be marked
    // here; other visitors change nothing.
    if (visitor.IsReading()) {
        MarkLayoutDirty();
    }
}

}  // namespace engine
