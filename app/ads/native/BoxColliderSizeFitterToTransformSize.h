// Sizes the box collider on its object to its rect transform's rectangle
// when it becomes active (the depth of a box in the plane has no meaning
// here, so only width and height change).
#pragma once

#include "engine/core/Component.h"

namespace app::ads::native {

class BoxColliderSizeFitterToTransformSize final : public engine::Component {
protected:
    void Start() override;
};

}  // namespace app::ads::native
