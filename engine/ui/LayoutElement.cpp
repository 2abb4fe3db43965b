/*
 * Holds fixed layout values for one object and marks its rect dirty when one of them really
 * changes, so that the next layout pass resolves sizes again. Setters compare before they write,
 * while enabling, disabling and reading fields mark the rect without comparing. On an object whose
 * transform is not a RectTransform the values are kept but nothing is marked.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutElement::SetIgnoreLayout(bool value)
{
    if (value == _ignoreLayout) {
        return;
    }
    _ignoreLayout = value;
    MarkLayoutDirty();
}

void LayoutElement::SetMinWidth(float value)
{
    Set(_minWidth, value);
}
void LayoutElement::SetPreferredWidth(float value)
{
    Set(_preferredWidth, value);
}
void LayoutElement::SetFlexibleWidth(float value)
{
    Set(_flexibleWidth, value);
}
void LayoutElement::SetMinHeight(float value)
{
    Set(_minHeight, value);
}
void LayoutElement::SetPreferredHeight(float value)
{
    Set(_preferredHeight, value);
}
void LayoutElement::SetFlexibleHeight(float value)
{
    Set(_flexibleHeight, value);
}

void LayoutElement::SetLayoutPriority(int value)
{
    if (value == _layoutPriority) {
        return;
    }
    _layoutPriority = value;
    MarkLayoutDirty();
}

// The comparison is exact, so any difference marks the layout, even between two negative values
// that both mean no opinion.
void LayoutElement::Set(float& field, float value)
{
    if (value == field) {
        return;
    }
    field = value;
    MarkLayoutDirty();
}

void LayoutElement::MarkLayoutDirty()
{
    if (auto* rect = RectTransform::Cast(&GetTransform())) {
        LayoutRebuilder::MarkDirty(*rect);
    }
}

void LayoutElement::OnEnable()
{
    MarkLayoutDirty();
}
// Only enabled sources count, so sizes must be resolved again without these values.
void LayoutElement::OnDisable()
{
    MarkLayoutDirty();
}

void LayoutElement::Fields(FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("ignoreLayout", _ignoreLayout);
    visitor.Field("minWidth", _minWidth);
    visitor.Field("minHeight", _minHeight);
    visitor.Field("preferredWidth", _preferredWidth);
    visitor.Field("preferredHeight", _preferredHeight);
    visitor.Field("flexibleWidth", _flexibleWidth);
    visitor.Field("flexibleHeight", _flexibleHeight);
    visitor.Field("layoutPriority", _layoutPriority);
    // Reading writes the members directly, past the setters, so one mark here stands in for
    // theirs.
    if (visitor.IsReading()) {
        MarkLayoutDirty();
    }
}

}  // namespace engine
