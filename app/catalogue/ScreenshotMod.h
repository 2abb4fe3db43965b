// One item of a mod's screenshot carousel.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

namespace app {

class ScreenshotMod : public engine::Component {
public:
    engine::Ref<engine::Image> Icon;
    void Fields(engine::FieldVisitor& visitor) override;
};

}  // namespace app
