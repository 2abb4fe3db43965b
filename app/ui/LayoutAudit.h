// Checks a shown page against its own layout: every visible text fits its
// box (nothing cut, nothing running out of it), lies on the screen and,
// unless a scroll view can bring it into view, inside the masks above it;
// no two visible texts overlap, no two controls overlap, and no text lies
// over a control it does not belong to; a picture (an image that is no
// part of a control) covers no text, control or other picture in part: it
// either holds them whole (a panel behind its labels) or stays clear. And
// the screen is not narrower than the layout is made for. Used by the
// `expect-fits` script command and by the tests that walk every page at
// large text sizes.
#pragma once

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace app {

class LayoutAudit {
public:
    // The narrowest screen the layout is made for. Pages scale as a whole to
    // any window (a portrait screen, at most as wide as the design's
    // shape), so on a narrower one nothing is cut or overlaps either; but
    // body text (36 layout units of a canvas 1,080 wide) falls below
    // 8 pixels, the least that can be read, and the audit says so.
    static constexpr int kSmallestScreenWidth = 240;

    // On a screen narrower than that, one line saying how small body text
    // is; empty on a screen wide enough.
    static std::string NarrowScreenNote();

    // One line per problem of the layout, naming the objects by path and
    // their texts; empty when the subtree of `root` is sound. The width of
    // the screen is NarrowScreenNote's concern.
    static std::vector<std::string> Check(const engine::GameObject& root);

    // The screen box of the text a label draws (its glyph runs), or of its
    // rect when it draws none.
    static engine::Rect TextBounds(const engine::GameObject& labelObject);
};

}  // namespace app
