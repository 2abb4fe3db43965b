/*
 * One button class serves two settings, and _setting selects which. The value itself stays in
 * UserSettings: a click writes the opposite value there, and Show redraws the text and knob from
 * what it reads back. The subscription made in Start also redraws the switch when the settings
 * change elsewhere.
 */
#include "app/settings/SettingSwitch.h"

#include "app/settings/UserSettings.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/TextLabel.h"
#include "sdk/analytics/AnalyticsService.h"

namespace app::settings {

void SettingSwitch::Start()
{
    BaseButton::Start();
    engine::Ref<SettingSwitch> self(this);
    _changed = engine::ScopedSubscription(UserSettings::Current().OnChanged, [self] {
        if (SettingSwitch* live = self.Get()) {
            live->Show();
        }
    });
    // The subscription reports later changes only, so the first drawing is done here.
    Show();
}

bool SettingSwitch::IsOn() const
{
    UserSettings& settings = UserSettings::Current();
    // Whatever is not ReducedMotion counts as personalised ads; OnClick makes the same split, and
    // a further setting would need a branch in both.
    return _setting == SwitchSetting::ReducedMotion ? settings.IsReducedMotion() : settings.IsPersonalisedAds();
}

void SettingSwitch::OnClick()
{
    UserSettings& settings = UserSettings::Current();
    const bool value = !IsOn();
    if (_setting == SwitchSetting::ReducedMotion) {
        settings.SetReducedMotion(value);
    } else {
        settings.SetPersonalisedAds(value);
        sdk::analytics::AnalyticsService::Shared().ReportEvent("personalised_ads", value);
    }
    Show();
}

void SettingSwitch::DescribeAccessible(engine::AccessibleNode& node)
{
    // The state is read from the settings at each call, so it does not depend on Show having run.
    // Without a "Label" object that carries a text label, the node's name is left as it was.
    node.role = engine::AccessibleRole::Toggle;
    node.state.isOn = IsOn();
    if (const engine::GameObject* label = GetGameObject().Find("Label")) {
        if (const auto* text = label->GetComponent<engine::TextLabel>()) {
            node.name = text->Text();
        }
    }
}

void SettingSwitch::Show()
{
    const bool isOn = IsOn();
    if (engine::LocalizedText* text = _stateText.Get()) {
        // Only the entry is replaced, so a table chosen in the template is kept; "UI" fills in
        // when none was set.
        engine::LocalizedString string = text->String();
        string.entry = isOn ? "Settings.On" : "Settings.Off";
        if (string.table.empty()) {
            string.table = "UI";
        }
        text->SetString(std::move(string));
    }
    if (engine::Image* knob = _knob.Get()) {
        knob->SetColor(isOn ? _onColor : _offColor);
    }
}

void SettingSwitch::Fields(engine::FieldVisitor& visitor)
{
    BaseButton::Fields(visitor);
    visitor.Field("_setting", _setting);
    visitor.Field("_stateText", _stateText);
    visitor.Field("_knob", _knob);
    visitor.Field("_onColor", _onColor);
    visitor.Field("_offColor", _offColor);
}

}  // namespace app::settings
