// Places the object's children in a column, top to bottom (see
// LayoutGroup).
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

class VerticalLayoutGroup : public LayoutGroup {
protected:
    bool IsVertical() const override { return true; }
};

}  // namespace engine
