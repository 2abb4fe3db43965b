// The short manual of a kind of add-on, with a button that opens the long
// manual of the same kind.
#pragma once

#include "app/catalogue/ManualContent.h"
#include "app/pages/BasePage.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"

namespace app {

class ShortManualPage : public BasePage {
public:
    // Remembers the kind, whatever its value, and shows its block.
    void SetupPage(ManualType manualType);
    // Pushes the long manual of the remembered kind.
    void ShowLongInstruction();
    ManualType CurrentType() const { return _currentType; }

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    engine::Ref<engine::Button> _openLongManualButton;
    ManualContent _content;
    ManualType _currentType{};
    engine::ScopedSubscription _openLongManual;
};

}  // namespace app
