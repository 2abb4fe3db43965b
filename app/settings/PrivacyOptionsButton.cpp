#include "app/settings/PrivacyOptionsButton.h"

#include "app/settings/UserSettings.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "sdk/network_a/AdNetwork.h"
#include "sdk/network_a/ConsentService.h"

namespace app::settings {

bool PrivacyOptionsButton::IsRequired()
{
    const auto network = sdk::network_a::AdNetwork::Current();
    return network != nullptr &&
           network->Consent().PrivacyOptionsStatus() == sdk::network_a::PrivacyOptionsRequirementStatus::Required;
}

void PrivacyOptionsButton::Update()
{
    // A new consent answer holds for the networks' later requests.
    if (_state->isAnswered.exchange(false)) {
        UserSettings::Current().NotifyConsentChanged();
    }
    // One form at a time: the button rests while the form is up.
    if (engine::Button* button = _button.Get()) {
        button->SetInteractable(!_state->isFormOpen.load());
    }
}

void PrivacyOptionsButton::OnClick()
{
    if (!IsRequired() || _state->isFormOpen.exchange(true)) {
        return;
    }
    // Called back on an SDK thread: only the flag and the log are touched.
    std::shared_ptr<State> state = _state;
    sdk::network_a::ConsentService::ShowPrivacyOptionsForm(
        [state](const std::optional<sdk::network_a::ConsentError>& error) {
            if (error) {
                engine::Log::ErrorFormat("privacy options: {} (code {})", error->Message, error->Code);
            } else {
                state->isAnswered = true;
            }
            state->isFormOpen = false;
        });
}

void PrivacyOptionsVisibility::Update()
{
    // The requirement is known only after the consent step's update, which
    // may end while the page is open.
    engine::GameObject* row = _row.Get();
    const bool isRequired = PrivacyOptionsButton::IsRequired();
    if (row != nullptr && row->ActiveSelf() != isRequired) {
        row->SetActive(isRequired);
    }
}

void PrivacyOptionsVisibility::Fields(engine::FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("_row", _row);
}

}  // namespace app::settings
