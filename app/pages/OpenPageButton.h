// Pushes a page of the configured type.
#pragma once

#include "app/pages/PageBaseButton.h"
#include "app/pages/PageType.h"

namespace app {

class OpenPageButton : public PageBaseButton {
public:
    void OnClick() override;
    PageType GetPageTypeToOpen() const { return _pageType; }
    void Fields(engine::FieldVisitor& visitor) override;

private:
    PageType _pageType = PageType::Main;
};

}  // namespace app
