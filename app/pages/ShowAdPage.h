// A transient page: once another page has been pushed over it and its
// move-out has ended, it leaves the stack and destroys itself, so closing
// the covering page returns to the page beneath it. Whenever it leaves, the
// page then on top comes back on screen if it is not there.
#pragma once

#include "app/pages/BasePage.h"

namespace app {

class ShowAdPage : public BasePage {
protected:
    void Awake() override;

private:
    void BringBackUncoveredPage(StackPages& stack);

    engine::ScopedSubscription _moveOutEnd;
};

}  // namespace app
