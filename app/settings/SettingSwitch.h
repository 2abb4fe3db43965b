// A switch on the settings page for one of the user's on/off choices
// (reduced motion, personalised ads): a tap flips and stores the choice,
// and the switch shows the state with its state label ("On" / "Off" in the
// current language) and the colour of its knob. Turning personalised ads
// off or on is noted by the analytics service. To screen readers it is a
// toggle named by its label.
#pragma once

#include "app/pages/BaseButton.h"
#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/localization/LocalizedText.h"
#include "engine/ui/AccessibleNode.h"
#include "engine/ui/Image.h"

namespace app::settings {

enum class SwitchSetting { ReducedMotion, PersonalisedAds };

constexpr auto EnumEntries(SwitchSetting)
{
    using namespace std::string_view_literals;
    return std::array{std::pair{SwitchSetting::ReducedMotion, "ReducedMotion"sv},
                      std::pair{SwitchSetting::PersonalisedAds, "PersonalisedAds"sv}};
}

class SettingSwitch : public BaseButton, public engine::IAccessibleSource {
public:
    void OnClick() override;
    // A toggle named by its label, on or off as the choice is.
    void DescribeAccessible(engine::AccessibleNode& node) override;
    bool IsOn() const;
    SwitchSetting Setting() const { return _setting; }

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Start() override;

private:
    // Shows the stored state.
    void Show();

    SwitchSetting _setting = SwitchSetting::ReducedMotion;
    engine::Ref<engine::LocalizedText> _stateText;
    engine::Ref<engine::Image> _knob;
    engine::Color _onColor{0.36f, 0.75f, 0.29f, 1.0f};
    engine::Color _offColor{0.42f, 0.47f, 0.54f, 1.0f};
    engine::ScopedSubscription _changed;
};

}  // namespace app::settings
