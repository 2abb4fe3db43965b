/*
 * Shows the text size in effect and moves to the next one on a tap. The size itself is kept by
 * UserSettings; Start subscribes to its changes, so the label also follows changes made elsewhere.
 */
#include "app/settings/TextSizeButton.h"

#include "app/settings/UserSettings.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/TextLabel.h"

#include <string>

namespace app::settings {

void TextSizeButton::Start()
{
    BaseButton::Start();
    engine::Ref<TextSizeButton> self(this);
    _changed = engine::ScopedSubscription(UserSettings::Current().OnChanged, [self] {
        // The callback holds a reference that it checks on each call, so a notification that finds
        // the button gone does nothing.
        if (TextSizeButton* live = self.Get()) {
            live->Show();
        }
    });
    Show();
}

void TextSizeButton::OnClick()
{
    UserSettings::Current().CycleTextSize();
    Show();
}

void TextSizeButton::DescribeAccessible(engine::AccessibleNode& node)
{
    node.role = engine::AccessibleRole::Button;
    std::string name;
    for (const char* part : {"Label", "Value"}) {
        const engine::GameObject* object = GetGameObject().Find(part);
        const auto* text = object != nullptr ? object->GetComponent<engine::TextLabel>() : nullptr;
        if (text != nullptr && !text->Text().empty()) {
            name += (name.empty() ? "" : " ") + text->Text();
        }
    }
    // With both labels missing or empty, the node keeps the name it had.
    if (!name.empty()) {
        node.name = name;
    }
}

void TextSizeButton::Show()
{
    engine::LocalizedText* text = _valueText.Get();
    if (text == nullptr) {
        return;
    }
    // Starts from the label's present string, so only table and entry are replaced; 130 gives the
    // entry `Settings.TextSize.130`.
    engine::LocalizedString string = text->String();
    string.table = "UI";
    string.entry = "Settings.TextSize." + std::to_string(UserSettings::Current().TextSizePercent());
    text->SetString(std::move(string));
}

void TextSizeButton::Fields(engine::FieldVisitor& visitor)
{
    BaseButton::Fields(visitor);
    visitor.Field("_valueText", _valueText);
}

}  // namespace app::settings
