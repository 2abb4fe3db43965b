// Network A's consent service: it updates what it knows about the user's
// consent, decides whether the simulated region requires a form, shows the
// form, and keeps the user's choice itself (a file in the app's data
// folder, written through WriteFileAtomically; an update first removes what
// an interrupted write left, and a file that does not hold a choice is
// logged and asks again). Callbacks arrive on SDK threads.
#pragma once

#include "sdk/network_a/AdErrors.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sdk::network_a {

class AdNetwork;

struct ConsentParameters {
    bool IsTaggedForUnderAgeOfConsent = false;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class ConsentChoice { None, Agreed, Declined };
// Whether the app must offer a way back to the form (where the region asks
// for consent at all), known after an update.
enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };

class ConsentService {
public:
    using Completion = std::function<void(std::optional<ConsentError>)>;

    explicit ConsentService(AdNetwork& network) : _network(network) {}

    // Any thread. Completes on an SDK thread (at once, with an error, when
    // the network is not running).
    static void Update(const ConsentParameters& parameters, Completion onComplete);
    // Any thread. Shows the form when consent is required and no choice is
    // stored; completes when the form is dismissed, or at once when none is
    // needed.
    static void LoadAndShowFormIfRequired(Completion onComplete);

    // Any thread. Shows the form again, whatever was chosen before, where
    // the privacy options are required; the new answer replaces the stored
    // choice. Completes when the form is dismissed, or at once with an
    // error when the options are not required or the form fails.
    static void ShowPrivacyOptionsForm(Completion onComplete);

    // Forgets the choice stored in `dataFolder`, as the SDK's debug reset
    // does: the next update asks again where consent is required.
    static void Reset(const std::filesystem::path& dataFolder);

    ConsentStatus Status() const { return _status.load(); }
    PrivacyOptionsRequirementStatus PrivacyOptionsStatus() const { return _privacyOptions.load(); }
    ConsentChoice StoredChoice() const;

private:
    // Whether a call finding the form already on screen shows it once more.
    enum class FormAlreadyShowing { ShowAgain, Skip };
    static void ShowFormAndStoreChoice(AdNetwork& network, const Completion& onComplete,
                                       FormAlreadyShowing whenShowing);
    void StoreChoice(bool isAgreed);
    void RemoveLeftovers() const;
    std::filesystem::path ChoiceFile() const;
    static std::filesystem::path ChoiceFileIn(const std::filesystem::path& dataFolder);

    AdNetwork& _network;
    std::atomic<ConsentStatus> _status{ConsentStatus::Unknown};
    std::atomic<PrivacyOptionsRequirementStatus> _privacyOptions{PrivacyOptionsRequirementStatus::Unknown};
};

}  // namespace sdk::network_a
