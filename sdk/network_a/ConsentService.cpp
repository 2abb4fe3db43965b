/*
 * Simulates the consent flow: an update works out whether consent is needed, a form asks for it,
 * and the answer is kept in a small file. Each public request takes the current network, copies
 * its profile and dispatches the work, so the decision is made on an SDK thread. Showing the form
 * moves to the main thread, and its answer returns to an SDK thread to complete the call. Update
 * has to finish first, because both form calls decide by the status values it sets.
 */
#include "sdk/network_a/ConsentService.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileSystem.h"
#include "sdk/network_a/AdNetwork.h"

#include <string>
#include <string_view>
#include <system_error>

namespace sdk::network_a {
namespace {

// The file holds one word; anything larger is not a choice of ours.
constexpr std::uintmax_t kMaxChoiceBytes = 64;

}  // namespace

void ConsentService::Update(const ConsentParameters&, Completion onComplete)
{
    auto network = AdNetwork::Current();
    if (network == nullptr) {
        // Answered rather than dropped, so that the caller's step still ends.
        if (onComplete) {
            onComplete(ConsentError{"Consent information could not be updated: network A is not running.", 0});
        }
        return;
    }
    // The profile is copied when the call is made, so a profile set during the delay affects later
    // calls but not this one.
    const SimulationProfile profile = network->Profile();
    // The pending action holds the network weakly, so it cannot keep a stopped network alive; if
    // the network is gone by then, the action ends without completing.
    std::weak_ptr<AdNetwork> weak = network;
    network->Dispatch(profile.consentSeconds, [weak, profile, onComplete = std::move(onComplete)] {
        auto n = weak.lock();
        if (n == nullptr) {
            return;
        }
        ConsentService& self = n->Consent();
        self.RemoveLeftovers();
        if (profile.isConsentUpdateFailing) {
            onComplete(
                ConsentError{"Consent information could not be updated: the consent server could not be "
                             "reached.",
                             2});
            return;
        }
        // This depends on the region alone, not on the stored choice. With consent required and
        // "declined" on file, the status becomes Obtained while the privacy options stay Required:
        // no form at start, but the user can still reopen it.
        self._privacyOptions = profile.isConsentRequired ? PrivacyOptionsRequirementStatus::Required
                                                         : PrivacyOptionsRequirementStatus::NotRequired;
        const ConsentChoice choice = self.StoredChoice();
        // A refusal counts as an answer too: Declined gives Obtained just as Agreed does, even
        // where consent is not required.
        if (choice != ConsentChoice::None) {
            self._status = ConsentStatus::Obtained;
        } else {
            self._status = profile.isConsentRequired ? ConsentStatus::Required : ConsentStatus::NotRequired;
        }
        onComplete(std::nullopt);
    });
}

void ConsentService::LoadAndShowFormIfRequired(Completion onComplete)
{
    auto network = AdNetwork::Current();
    if (network == nullptr) {
        if (onComplete) {
            onComplete(ConsentError{"The consent form could not be loaded: network A is not running.", 0});
        }
        return;
    }
    const SimulationProfile profile = network->Profile();
    std::weak_ptr<AdNetwork> weak = network;
    network->Dispatch(0.05, [weak, profile, onComplete = std::move(onComplete)] {
        auto n = weak.lock();
        if (n == nullptr) {
            return;
        }
        const ConsentStatus status = n->Consent().Status();
        if (status == ConsentStatus::Unknown) {
            onComplete(ConsentError{"The consent information has not been updated yet.", 1});
            return;
        }
        // Tested before the simulated form failure, so a profile with a failing form still
        // completes without error for users who need no form.
        if (status != ConsentStatus::Required) {
            onComplete(std::nullopt);
            return;
        }
        if (profile.isConsentFormFailing) {
            onComplete(ConsentError{"The consent form could not be loaded: its page failed to open.", 5});
            return;
        }
        ShowFormAndStoreChoice(*n, onComplete, FormAlreadyShowing::ShowAgain);
    });
}

void ConsentService::ShowPrivacyOptionsForm(Completion onComplete)
{
    auto network = AdNetwork::Current();
    if (network == nullptr) {
        if (onComplete) {
            onComplete(ConsentError{"The privacy options form could not be shown: network A is not running.", 0});
        }
        return;
    }
    const SimulationProfile profile = network->Profile();
    std::weak_ptr<AdNetwork> weak = network;
    network->Dispatch(0.05, [weak, profile, onComplete = std::move(onComplete)] {
        auto n = weak.lock();
        if (n == nullptr) {
            return;
        }
        if (n->Consent().PrivacyOptionsStatus() != PrivacyOptionsRequirementStatus::Required) {
            onComplete(ConsentError{"The privacy options are not required here.", 6});
            return;
        }
        if (profile.isConsentFormFailing) {
            onComplete(ConsentError{"The consent form could not be loaded: its page failed to open.", 5});
            return;
        }
        ShowFormAndStoreChoice(*n, onComplete, FormAlreadyShowing::Skip);
    });
}

void ConsentService::ShowFormAndStoreChoice(AdNetwork& network, const Completion& onComplete,
                                            FormAlreadyShowing whenShowing)
{
    // The form is drawn on the main thread; its answer completes the call
    // back on an SDK thread.
    std::weak_ptr<AdNetwork> weak = network.weak_from_this();
    // Whether a form is pending is main-thread state, so it is checked here and not on the SDK
    // thread that asked. Pending includes a form still waiting for its turn among the overlays, so
    // Skip applies before the form is visible as well.
    network.PostToMain([weak, onComplete, whenShowing] {
        auto showing = weak.lock();
        if (showing == nullptr || (whenShowing == FormAlreadyShowing::Skip && showing->IsConsentFormPending())) {
            return;
        }
        showing->ShowConsentForm([weak, onComplete](bool isAgreed) {
            auto answered = weak.lock();
            if (answered == nullptr) {
                return;
            }
            // The choice is stored before the completion is dispatched, so a caller that reads the
            // status in its callback already finds Obtained.
            answered->Consent().StoreChoice(isAgreed);
            answered->Dispatch(0.0, [onComplete] { onComplete(std::nullopt); });
        });
    });
}

// Takes the folder as a parameter so that Reset can find the file even when no network is running.
std::filesystem::path ConsentService::ChoiceFileIn(const std::filesystem::path& dataFolder)
{
    return dataFolder / "NetworkA" / "consent.txt";
}

std::filesystem::path ConsentService::ChoiceFile() const
{
    return ChoiceFileIn(_network.DataFolder());
}

void ConsentService::Reset(const std::filesystem::path& dataFolder)
{
    if (dataFolder.empty()) {
        return;
    }
    // With an error code the removal does not throw, and a file that is not there is no error.
    std::error_code ec;
    std::filesystem::remove(ChoiceFileIn(dataFolder), ec);
    if (auto network = AdNetwork::Current()) {
        // Until the next Update, LoadAndShowFormIfRequired answers with error 1 instead of showing
        // a form.
        network->Consent()._status = ConsentStatus::Unknown;
    }
}

ConsentChoice ConsentService::StoredChoice() const
{
    if (_network.DataFolder().empty()) {
        return ConsentChoice::None;
    }
    const std::filesystem::path file = ChoiceFile();
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link whose target is missing counts as
    // present and goes on to the read below instead of passing silently as no choice.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        return ConsentChoice::None;
    }
    std::string why;
    const std::optional<std::string> text = engine::FileSystem::ReadRegularFile(file, kMaxChoiceBytes, why);
    if (!text) {
        engine::Log::ErrorFormat("network A: the stored consent choice {} cannot be read ({}); the form asks again",
                                 file.string(), why);
        return ConsentChoice::None;
    }
    std::string_view word = *text;
    // Trims only the end, where an editor may leave a line break: "agreed\r\n" loses both
    // characters and matches, while a leading space or a capital letter makes the word unknown.
    while (!word.empty() && (word.back() == '\n' || word.back() == '\r' || word.back() == ' ')) {
        word.remove_suffix(1);
    }
    if (word == "agreed") {
        return ConsentChoice::Agreed;
    }
    if (word == "declined") {
        return ConsentChoice::Declined;
    }
    engine::Log::ErrorFormat(
        "network A: the stored consent choice {} holds neither \"agreed\" nor \"declined\"; "
        "the form asks again",
        file.string());
    return ConsentChoice::None;
}

void ConsentService::RemoveLeftovers() const
{
    // With an empty folder the path would become relative and point into the working directory, so
    // nothing is touched.
    if (!_network.DataFolder().empty()) {
        engine::RemoveAtomicLeftover(ChoiceFile());
    }
}

void ConsentService::StoreChoice(bool isAgreed)
{
    // Set before the write and kept if it fails, so the answer holds in memory. The next Update
    // goes by the file again: with none stored and consent required, the status returns to
    // Required.
    _status = ConsentStatus::Obtained;
    if (_network.DataFolder().empty()) {
        return;
    }
    const std::filesystem::path file = ChoiceFile();
    std::string error;
    if (!engine::WriteFileAtomically(file, isAgreed ? "agreed\n" : "declined\n", error)) {
        engine::Log::ErrorFormat("network A: cannot store the consent choice in {}: {}", file.string(), error);
    }
}

}  // namespace sdk::network_a
