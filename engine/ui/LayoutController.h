// A component that sets rect sizes and positions during the layout pass:
// a layout group places its children, a content size fitter sizes its own
// rect. The pass calls SetLayoutHorizontal on every controller of a layout
// tree from the top down, then SetLayoutVertical the same way, each after
// the preferred sizes of that axis were calculated (see
// LayoutElementSource.h). On one object, controllers of its own rect run
// before those of its children.
#pragma once

namespace engine {

class LayoutController {
public:
    virtual ~LayoutController() = default;

    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // True for controllers that size their own rect rather than children.
    virtual bool ControlsOwnRect() const { return false; }
};

}  // namespace engine
