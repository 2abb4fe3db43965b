// A label whose height follows its text: every change of its text or of its
// rect's size marks it, and after the frame's updates a marked label refits
// its height once, to the text it has then. Several changes in one frame
// cost one refit.
//
// After a refit the label keeps its top edge where it was and grows or
// shrinks downwards, so a description under a title never slides over it.
#pragma once

#include "engine/ui/TextLabel.h"

#include <string>

namespace app {

class ReboundText : public engine::TextLabel {
public:
    // Sets the text as a label does and marks the label for a refit.
    void SetText(std::string text);
    // Marks the label for a refit at the end of the frame.
    void SetDirty();
    bool IsRefitPending() const { return _needRecalculate; }
    // A new text size refits the height as a new text does.
    void RefitToTextScale() override;

protected:
    void OnRectTransformDimensionsChange() override;
    void LateUpdate() override;

private:
    bool _needRecalculate = false;
    // NOTE: code that holds the label as a plain TextLabel (a page's field,
    // a localized text) sets the text without passing through SetText above,
    // so the refit step also compares with the text it last fitted.
    std::string _fittedText;
    bool _hasFitted = false;
    engine::Vector2 _fittedSize;
};

}  // namespace app
