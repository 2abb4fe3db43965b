// "Privacy options" on the settings page: a tap shows network A's consent
// form again; the new answer replaces the stored choice, and requests made
// after it follow it. PrivacyOptionsVisibility, on an object that stays
// active, shows the button's row only where the consent service says the
// app must offer the options (known once the consent step has updated it).
#pragma once

#include "app/pages/BaseButton.h"
#include "engine/core/GameObject.h"

#include <atomic>
#include <memory>

namespace app::settings {

class PrivacyOptionsButton : public BaseButton {
public:
    void OnClick() override;
    // Whether the consent service requires the options now.
    static bool IsRequired();

protected:
    void Update() override;

private:
    // What the service's thread touches when the form has been answered.
    struct State {
        std::atomic<bool> isFormOpen{false};
        std::atomic<bool> isAnswered{false};
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
};

class PrivacyOptionsVisibility : public engine::Component {
public:
    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Update() override;

private:
    engine::Ref<engine::GameObject> _row;
};

}  // namespace app::settings
