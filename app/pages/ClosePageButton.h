// Pops the top page (the stack refuses for the main page and the last page).
#pragma once

#include "app/pages/PageBaseButton.h"

namespace app {

class ClosePageButton : public PageBaseButton {
public:
    void OnClick() override;
};

}  // namespace app
