// A button that works on the page stack.
#pragma once

#include "app/pages/BaseButton.h"

namespace app {

class StackPages;

class PageBaseButton : public BaseButton {
protected:
    void Start() override;

    engine::Ref<StackPages> _stackPages;
};

}  // namespace app
