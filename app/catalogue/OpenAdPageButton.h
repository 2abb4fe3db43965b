// The open button of a mod's page: on to the ad page when the record asks
// for a rewarded ad first, otherwise straight to the load-mod page.
#pragma once

#include "app/pages/PageBaseButton.h"

namespace app {

class OpenAdPageButton : public PageBaseButton {
public:
    void OnClick() override;
};

}  // namespace app
