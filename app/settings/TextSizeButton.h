// The text size button of the settings page: each tap takes the next size
// (100, 130, 160, 200 %, then 100 % again), stores it, and the whole app
// refits at once; its value label shows the size in the current language.
#pragma once

#include "app/pages/BaseButton.h"
#include "engine/core/Event.h"
#include "engine/localization/LocalizedText.h"
#include "engine/ui/AccessibleNode.h"

namespace app::settings {

class TextSizeButton : public BaseButton, public engine::IAccessibleSource {
public:
    void OnClick() override;
    // A button named by its label and the size it shows ("Text size 130 %").
    void DescribeAccessible(engine::AccessibleNode& node) override;

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Start() override;

private:
    void Show();

    engine::Ref<engine::LocalizedText> _valueText;
    engine::ScopedSubscription _changed;
};

}  // namespace app::settings
