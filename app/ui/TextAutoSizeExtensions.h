// Fits a label's height to the height its text needs at the label's own
// width. Labels that size their font automatically are left alone: their
// text adapts to the rect, not the rect to the text.
#pragma once

#include <string_view>

namespace engine {
class TextLabel;
}

namespace app {

class TextAutoSizeExtensions {
public:
    // With the label's current text.
    static void ReboundRectTransformHeightFitText(engine::TextLabel& toRebound);
    // With `text`; the label's own text is not changed.
    static void ReboundRectTransformHeightFitText(engine::TextLabel& toRebound, std::string_view text);
};

}  // namespace app
