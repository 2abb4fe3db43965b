// The preferred-size protocol of the layout system.
//
// A component that has an opinion about its object's size (a label that
// measures its text, a layout group that adds up its children, a
// LayoutElement with fixed values) also derives from LayoutElementSource:
//
//     class TextLabel : public Graphic, public LayoutElementSource { ... };
//
// The layout pass calls CalculateLayoutInputHorizontal on every source of a
// layout tree, children before parents, then sets widths from the top down;
// then it does the same for the vertical axis. So by the time
// CalculateLayoutInputVertical runs, the object's width is final (a label
// can wrap its text at that width and report the height it needs).
//
// A getter returns a negative value for "no opinion". When several enabled
// sources on one object give a value for the same property, the one with
// the highest LayoutPriority wins; among equal priorities the largest value
// wins. Objects with no opinion at all count as 0 wide and 0 high with no
// flexibility (LayoutUtility does the resolving).
//
// A source whose values change (new text, new font size) marks its rect
// transform dirty with LayoutRebuilder::MarkDirty, and the layouts that
// depend on it are rebuilt at the end of the frame.
#pragma once

namespace engine {

class LayoutElementSource {
public:
    virtual ~LayoutElementSource() = default;

    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}

    // Sizes in the object's layout units. Flexible sizes are relative
    // weights for sharing out space beyond the preferred sizes.
    virtual float MinWidth() const { return -1.0f; }
    virtual float PreferredWidth() const { return -1.0f; }
    virtual float FlexibleWidth() const { return -1.0f; }
    virtual float MinHeight() const { return -1.0f; }
    virtual float PreferredHeight() const { return -1.0f; }
    virtual float FlexibleHeight() const { return -1.0f; }

    // Built-in measuring components (labels, layout groups) use 0; a
    // LayoutElement defaults to 1, so its explicit values override them.
    virtual int LayoutPriority() const { return 0; }
};

}  // namespace engine
