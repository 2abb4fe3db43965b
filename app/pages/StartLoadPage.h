// The first page on screen: after a wait it pushes the first real page and
// hides itself. It is never on the stack.
#pragma once

#include "app/pages/BasePage.h"
#include "engine/async/Task.h"

namespace app {

class StartLoadPage : public BasePage {
public:
    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    engine::Task<> OpenAfterDelay();

    float _loadDuration = 1.0f;
    PageType _openPageType = PageType::Main;
};

}  // namespace app
