// The long manual of a kind of add-on.
#pragma once

#include "app/catalogue/ManualContent.h"
#include "app/pages/BasePage.h"

namespace app {

class LongManualPage : public BasePage {
public:
    // Shows the kind's block; it remembers nothing.
    void SetupPage(ManualType manualType) { _content.Show(manualType); }
    void Fields(engine::FieldVisitor& visitor) override;

private:
    ManualContent _content;
};

}  // namespace app
