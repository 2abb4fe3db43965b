// Ends the app (the exit page's confirmation).
#pragma once

#include "app/pages/BaseButton.h"

namespace app {

class QuitAppButton : public BaseButton {
public:
    void OnClick() override;
};

}  // namespace app
