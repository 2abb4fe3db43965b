/*
 * Builds the script commands that drive and check ads, and registers them in a table. Each command
 * has a parse step, which checks the words and returns nothing on a bad line, and an action, which
 * runs later with the parsed values and looks up the live controller, harness or network each
 * time. Expectations about the networks retry through Eventually, as does show-ad-b while its unit
 * has no ad; the rest look or act once. Commands for network A's units need ads-start first. Only
 * show-ad-b and expect-ad-b-result share state, a record of what network B's shows reported.
 */
#include "app/ads/AdsScriptCommands.h"

#include "app/ads/AdsController.h"
#include "app/ads/network_a/AppOpenAdController.h"
#include "app/ads/network_a/BannerAd.h"
#include "app/ads/network_a/InterAd.h"
#include "app/ads/network_a/NetworkAController.h"
#include "app/ads/network_a/NetworkAHarness.h"
#include "app/ads/network_a/RewardAd.h"
#include "app/ads/network_b/VideoAdsController.h"
#include "engine/core/Enum.h"
#include "engine/host/ScriptArgReader.h"
#include "engine/host/ScriptCommands.h"
#include "engine/platform/Paths.h"
#include "sdk/network_a/AdNetwork.h"
#include "sdk/network_a/ConsentService.h"
#include "sdk/network_a/NetworkALaunch.h"
#include "sdk/network_b/NetworkB.h"

#include <fmt/format.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app::ads {
namespace {

using Args = std::vector<std::string>;
using engine::ScriptAction;
using engine::ScriptCommand;
using engine::ScriptContext;
using engine::ScriptOutcome;
using network_a::FullScreenFormat;
using network_a::NetworkAHarness;
using sdk::network_a::AdFormat;
using sdk::network_a::AdNetwork;

// Expectations about the network hold within a few frames: its answers come
// from its own threads, which a headless run may outpace, and reach the main
// thread through the executor. Between two frames the script waits for such a
// hand-over, at most kSettleWait.
constexpr int kSettleFrames = 30;
// This limits one wait, not the whole retry: 30 retries of 2 ms allow about 60 ms of waiting in
// all, plus the time the frames take.
constexpr auto kSettleWait = std::chrono::milliseconds(2);

// Runs `check` at once and again after each further frame while it fails, so up to 31 times. Any
// other status ends the loop, and when the tries run out the newest failure is returned. A check
// that changes something must do so only on the path that returns Ok, or the change would be
// repeated.
ScriptOutcome Eventually(ScriptContext& context, const std::function<ScriptOutcome()>& check)
{
    ScriptOutcome outcome = check();
    for (int i = 0; i < kSettleFrames && outcome.status == engine::ScriptStatus::Failed; ++i) {
        // Waiting before the frame gives an answer from a network thread time to be queued, so
        // that the frame can deliver it before the next check.
        context.WaitForHandOver(kSettleWait);
        if (!context.Frame()) {
            // Closed is kept apart from Failed so that a program that stops running frames is not
            // reported as an unmet expectation.
            return {engine::ScriptStatus::Closed, {}};
        }
        outcome = check();
    }
    return outcome;
}

// The words of the full-screen formats, in the order of FullScreenFormat.
constexpr const char* kFormatWords[] = {"app-open", "inter", "reward"};

// Turns a word into a format by its position in kFormatWords: "inter" stands at index 1 and
// becomes the enum value 1. An unknown word marks `words` as failed and gives an empty result, so
// callers can test either one.
std::optional<FullScreenFormat> ReadFormat(engine::ScriptArgReader& words, std::size_t index)
{
    // Keeps an earlier failure as the one reported and avoids asking for a word that may not
    // exist.
    if (words.HasFailed()) {
        return std::nullopt;
    }
    const std::string& word = words.Word(index);
    for (std::size_t i = 0; i < std::size(kFormatWords); ++i) {
        if (word == kFormatWords[i]) {
            return static_cast<FullScreenFormat>(i);
        }
    }
    words.Fail(fmt::format("'{}' is not a full-screen format (app-open, inter, reward)", word));
    return std::nullopt;
}

// Maps the app's format to the SDK's, whose enum also has a banner. The two are matched by name,
// not by value, so neither enum depends on the other's order.
AdFormat SdkFormat(FullScreenFormat format)
{
    switch (format) {
    case FullScreenFormat::AppOpen:
        return AdFormat::AppOpen;
    case FullScreenFormat::Inter:
        return AdFormat::Interstitial;
    case FullScreenFormat::Reward:
        // Leaves the switch for the final return, which also gives a result for a value outside
        // the enum.
        break;
    }
    return AdFormat::Rewarded;
}

// Gives the word for an SDK format in failure texts, the same one a script writes: Interstitial
// becomes "inter". Banner is not in kFormatWords, so it gets its word here.
const char* FormatWord(AdFormat format)
{
    switch (format) {
    case AdFormat::AppOpen:
        return "app-open";
    case AdFormat::Interstitial:
        return "inter";
    case AdFormat::Rewarded:
        return "reward";
    case AdFormat::Banner:
        break;
    }
    return "banner";
}

// Returns shared ownership, so the network stays alive for as long as the caller holds the
// pointer. `failure` is set only when the result is null.
std::shared_ptr<AdNetwork> RunningNetwork(std::string& failure)
{
    auto network = AdNetwork::Current();
    if (network == nullptr) {
        failure = "network A is not running (ads-start first)";
    }
    return network;
}

// A command without words whose action is `run`.
ScriptCommand Plain(const char* name, const std::function<ScriptOutcome(ScriptContext&)>& run)
{
    // The parse step keeps the `name` pointer and not a copy of the text, so callers must pass a
    // string that outlives the command, such as a literal. Count(0, 0) turns a stray word into a
    // parse error, before the action can run.
    return {name, name, [name, run](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (!engine::ScriptArgReader(args, error).Count(0, 0, fmt::format("{} takes no words", name))) {
                    return std::nullopt;
                }
                return run;
            }};
}

// Ok means only that Launch returned a harness. Consent and loaded ads have their own expect
// commands, which a script uses before it relies on either.
ScriptCommand AdsStart()
{
    return Plain("ads-start", [](ScriptContext&) {
        std::string error;
        if (NetworkAHarness::Launch(error) == nullptr) {
            return ScriptOutcome::Fail(error);
        }
        return ScriptOutcome::Ok();
    });
}

// The parse step checks only the word count. Whether the profile exists is left to SwitchProfile
// when the action runs; an empty text from it means success and any other text becomes the
// failure.
ScriptCommand SetAds()
{
    return {"set-ads", "set-ads PROFILE", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (!engine::ScriptArgReader(args, error).Count(1, 1, "set-ads takes one profile name")) {
                    return std::nullopt;
                }
                // The name is copied into the action because the action runs after the parse call,
                // when `args` may be gone.
                return [name = args[0]](ScriptContext&) {
                    std::string failure = sdk::network_a::SwitchProfile(name);
                    return failure.empty() ? ScriptOutcome::Ok() : ScriptOutcome::Fail(failure);
                };
            }};
}

// Ok means that Show returned true; what became of the ad is read later with expect-ad-result.
// Unlike show-ad-b this asks once and does not wait for loading, so a script that needs an ad puts
// `expect-ad-loaded FORMAT yes` before it.
ScriptCommand ShowAd()
{
    return {"show-ad", "show-ad FORMAT", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                const auto format = words.Count(1, 1, "show-ad takes one format") ? ReadFormat(words, 0) : std::nullopt;
                if (!format) {
                    return std::nullopt;
                }
                return [format = *format](ScriptContext&) {
                    NetworkAHarness* harness = NetworkAHarness::Instance();
                    // Starts as the text for a missing harness; Show is handed the same string for
                    // its own reason.
                    std::string failure = "network A's units are not running (ads-start first)";
                    if (harness == nullptr || !harness->Show(format, failure)) {
                        return ScriptOutcome::Fail(failure);
                    }
                    return ScriptOutcome::Ok();
                };
            }};
}

// What the last show of a format reported: set into `result` (nothing while
// none has reported), or a failure when the units do not run.
using ResultLookup = std::function<ScriptOutcome(FullScreenFormat, std::optional<AdsResult>& result)>;
using FormatReader = std::optional<FullScreenFormat> (*)(engine::ScriptArgReader&, std::size_t);

// `NAME FORMAT RESULT|none`: the last show of FORMAT reported RESULT.
ScriptCommand ExpectResult(const char* name, const char* formats, FormatReader readFormat, ResultLookup resultOf)
{
    // `formats` only fills the usage text, while `readFormat` decides what is accepted, so the two
    // arguments have to agree.
    return {name, fmt::format("{} {} Watched|NotReady|Error|none", name, formats),
            [name, readFormat, resultOf](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                const auto format = words.Count(2, 2, fmt::format("{} takes a format and a result", name))
                                        ? readFormat(words, 0)
                                        : std::nullopt;
                // `wanted` is empty both for "none", a valid wish for no report yet, and for a
                // word that Enum rejects. Only the HasFailed check below tells them apart.
                const auto wanted = words.Is(1, "none")
                                        ? std::nullopt
                                        : words.Enum<AdsResult>(1, "a result (Watched, NotReady, Error, none)");
                // This also guards `*format` below, so a format reader must mark `words` as failed
                // whenever it returns nothing.
                if (words.HasFailed()) {
                    return std::nullopt;
                }
                return [resultOf, format = *format, wanted](ScriptContext& context) {
                    // Capturing by reference is enough here, since Eventually is done with the
                    // check before it returns.
                    return Eventually(context, [&]() -> ScriptOutcome {
                        std::optional<AdsResult> result;
                        // A failed lookup is passed on unchanged and retried like a mismatch, so
                        // units that start within the settle frames are still found.
                        if (ScriptOutcome outcome = resultOf(format, result);
                            outcome.status == engine::ScriptStatus::Failed) {
                            return outcome;
                        }
                        // Two empty optionals are equal, so "none" passes on the first try while
                        // nothing has been reported. It does not wait to see whether a report
                        // follows.
                        if (result == wanted) {
                            return ScriptOutcome::Ok();
                        }
                        return ScriptOutcome::Fail(
                            fmt::format("the last show reported {}", result ? engine::EnumName(*result) : "nothing"));
                    });
                };
            }};
}

// An empty record still counts as a successful lookup, which is what lets "none" match it; only a
// missing harness is a failure here.
ScriptCommand ExpectAdResult()
{
    return ExpectResult("expect-ad-result", "FORMAT", ReadFormat,
                        [](FullScreenFormat format, std::optional<AdsResult>& result) {
                            NetworkAHarness* harness = NetworkAHarness::Instance();
                            if (harness == nullptr) {
                                return ScriptOutcome::Fail("network A's units are not running (ads-start first)");
                            }
                            result = harness->ResultOf(format);
                            return ScriptOutcome::Ok();
                        });
}

ScriptCommand ExpectAdLoaded()
{
    return {"expect-ad-loaded", "expect-ad-loaded FORMAT yes|no",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                const auto format = words.Count(2, 2, "expect-ad-loaded takes a format and yes or no")
                                        ? ReadFormat(words, 0)
                                        : std::nullopt;
                // Choice gives the position in the list, so "yes" is 0 and "no" is 1. The test
                // below looks at `choice` alone, so `*format` relies on Choice giving nothing once
                // the reader has failed.
                const auto choice = words.Choice(1, "expect-ad-loaded", {"yes", "no"});
                if (!choice) {
                    return std::nullopt;
                }
                return [format = *format, isWanted = *choice == 0](ScriptContext& context) {
                    return Eventually(context, [=]() -> ScriptOutcome {
                        network_a::NetworkAController* controller = network_a::NetworkAController::Current();
                        if (controller == nullptr) {
                            return ScriptOutcome::Fail("network A's units are not running (ads-start first)");
                        }
                        // The order must follow FullScreenFormat, whose value is the index below:
                        // Reward is 2 and picks RewardAd. The pointers are borrowed from the
                        // controller for this one check and fetched anew on the next try.
                        const IAds* units[] = {controller->AppOpenAd.get(), controller->InterAd.get(),
                                               controller->RewardAd.get()};
                        const bool isLoaded = units[static_cast<int>(format)]->IsLoaded();
                        if (isLoaded == isWanted) {
                            return ScriptOutcome::Ok();
                        }
                        return ScriptOutcome::Fail(isLoaded ? "the unit has an ad" : "the unit has no ad");
                    });
                };
            }};
}

// How the gate answered the requests of a format that went through the ads
// controller so far: the pages' interstitials, the rewarded ad before a mod,
// the app-open ad on each focus loss.
ScriptCommand ExpectGate()
{
    // Reads the counts once without retrying, so the requests must have been made before the
    // script gets here. Both numbers must match exactly and are running totals: after two
    // interstitials let through and one refused, the line is `expect-gate inter 2 1`, whatever was
    // checked before.
    return {"expect-gate", "expect-gate FORMAT PASSED REFUSED",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                const auto format = words.Count(3, 3, "expect-gate takes a format and two counts")
                                        ? ReadFormat(words, 0)
                                        : std::nullopt;
                const auto passed = words.Integer(1, 0, 1'000'000);
                const auto refused = words.Integer(2, 0, 1'000'000);
                if (!format || !passed || !refused) {
                    return std::nullopt;
                }
                return [format = *format, passed = *passed, refused = *refused](ScriptContext&) {
                    const AdsController* controller = AdsController::Instance();
                    if (controller == nullptr) {
                        return ScriptOutcome::Fail("no ads controller in the scene");
                    }
                    const GateAnswers& answers = controller->GateAnswersSoFar();
                    // Reward is the fallback of this chain, so a new format would be read from the
                    // reward counts until it gets a branch of its own.
                    const GateCounts seen = format == FullScreenFormat::AppOpen ? answers.appOpen
                                            : format == FullScreenFormat::Inter ? answers.inter
                                                                                : answers.reward;
                    if (seen.passed == passed && seen.refused == refused) {
                        return ScriptOutcome::Ok();
                    }
                    return ScriptOutcome::Fail(fmt::format("the gate let {} {} request(s) through and refused {}",
                                                           seen.passed, kFormatWords[static_cast<int>(format)],
                                                           seen.refused));
                };
            }};
}

ScriptCommand ExpectAdShowing()
{
    return {"expect-ad-showing", "expect-ad-showing FORMAT|none",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                // Stays empty for "none", meaning that no full-screen ad is expected.
                std::optional<AdFormat> wanted;
                if (words.Count(1, 1, "expect-ad-showing takes one format, or none") && !words.Is(0, "none")) {
                    const auto format = ReadFormat(words, 0);
                    if (!format) {
                        return std::nullopt;
                    }
                    wanted = SdkFormat(*format);
                }
                // A wrong word count skips the block above and leaves `wanted` empty. Without this
                // check such a line would be run as "none".
                if (words.HasFailed()) {
                    return std::nullopt;
                }
                return [wanted](ScriptContext& context) {
                    return Eventually(context, [=]() -> ScriptOutcome {
                        std::string failure;
                        auto network = RunningNetwork(failure);
                        if (network == nullptr) {
                            return ScriptOutcome::Fail(failure);
                        }
                        const auto showing = network->ShowingFormat();
                        // Both sides are optionals, so an empty screen equals "none", and an ad of
                        // another format fails with its word in the message.
                        if (showing == wanted) {
                            return ScriptOutcome::Ok();
                        }
                        return ScriptOutcome::Fail(
                            fmt::format("the screen shows {}", showing ? FormatWord(*showing) : "no full-screen ad"));
                    });
                };
            }};
}

// Acts at once and does not wait for an ad to appear, so expect-ad-showing belongs before it.
// CloseShowingAd is called only when a network is running, and whichever side fails supplies the
// text.
ScriptCommand CloseAd()
{
    return Plain("close-ad", [](ScriptContext&) {
        std::string failure;
        auto network = RunningNetwork(failure);
        if (network == nullptr || !network->CloseShowingAd(failure)) {
            return ScriptOutcome::Fail(failure);
        }
        return ScriptOutcome::Ok();
    });
}

// Like close-ad, this speaks to the network and not to the app's unit, because it plays a part
// outside the app. It tries once and reports the network's reason on failure.
ScriptCommand EarnReward()
{
    return Plain("earn-reward", [](ScriptContext&) {
        std::string failure;
        auto network = RunningNetwork(failure);
        if (network == nullptr || !network->EarnRewardNow(failure)) {
            return ScriptOutcome::Fail(failure);
        }
        return ScriptOutcome::Ok();
    });
}

// Makes both banner commands, with `isShow` fixed when the command is built. Ok says only that the
// unit was told; expect-banner checks what came of it.
ScriptCommand BannerCommand(const char* name, bool isShow)
{
    return Plain(name, [isShow](ScriptContext&) {
        network_a::NetworkAController* controller = network_a::NetworkAController::Current();
        if (controller == nullptr) {
            return ScriptOutcome::Fail("network A's units are not running (ads-start first)");
        }
        if (isShow) {
            controller->BannerAd->Show();
        } else {
            controller->BannerAd->Hide();
        }
        return ScriptOutcome::Ok();
    });
}

// An expectation of one yes-or-no state of the running network, given the
// network time to come true: `NAME ONWORD|OFFWORD`.
struct NetworkFlag {
    // The texts are held as pointers and copied with the struct into the parse step and the
    // action, so they must outlive both, as literals do.
    const char* name;
    const char* onWord;
    const char* offWord;
    // A plain function pointer takes only a lambda without captures, so the network comes in as
    // the argument.
    bool (*isOn)(const AdNetwork&);
    const char* onText;   // the failure when the state is on but off is wanted
    const char* offText;  // and the other way round
};

// The order of the two words carries the meaning: onWord is choice 0 and means that the state is
// wanted on. For `expect-banner HIDDEN` the choice is 1 and isWanted is false, so a visible banner
// fails with onText.
ScriptCommand ExpectNetworkFlag(NetworkFlag flag)
{
    return {flag.name, fmt::format("{} {}|{}", flag.name, flag.onWord, flag.offWord),
            [flag](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                const auto choice =
                    words.Count(1, 1, fmt::format("{} takes {} or {}", flag.name, flag.onWord, flag.offWord))
                        ? words.Choice(0, flag.name, {flag.onWord, flag.offWord})
                        : std::nullopt;
                if (!choice) {
                    return std::nullopt;
                }
                return [flag, isWanted = *choice == 0](ScriptContext& context) {
                    return Eventually(context, [=]() -> ScriptOutcome {
                        std::string failure;
                        auto network = RunningNetwork(failure);
                        // A missing network is a failure for the off word too; it does not pass as
                        // hidden.
                        if (network == nullptr) {
                            return ScriptOutcome::Fail(failure);
                        }
                        const bool isOn = flag.isOn(*network);
                        // The first match ends the retries, so the off word passes at once if the
                        // state is still off, even when the network is about to turn it on.
                        if (isOn == isWanted) {
                            return ScriptOutcome::Ok();
                        }
                        return ScriptOutcome::Fail(isOn ? flag.onText : flag.offText);
                    });
                };
            }};
}

// Asks the network and not the app's banner unit, so it tests the effect of show-banner and
// hide-banner instead of the request.
ScriptCommand ExpectBanner()
{
    return ExpectNetworkFlag({"expect-banner", "VISIBLE", "HIDDEN",
                              [](const AdNetwork& network) { return network.IsBannerVisible(); }, "a banner is visible",
                              "no banner is visible"});
}

// Serves as the wait before answer-consent, which tries only once.
ScriptCommand ExpectConsentForm()
{
    return ExpectNetworkFlag({"expect-consent-form", "SHOWING", "HIDDEN",
                              [](const AdNetwork& network) { return network.IsConsentFormShowing(); },
                              "the consent form is showing", "the consent form is not showing"});
}

// Fails if no form is up when the action runs, so a script first waits with `expect-consent-form
// SHOWING`.
ScriptCommand AnswerConsent()
{
    return {"answer-consent", "answer-consent agree|decline",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                const auto choice = words.Count(1, 1, "answer-consent takes agree or decline")
                                        ? words.Choice(0, "answer-consent", {"agree", "decline"})
                                        : std::nullopt;
                if (!choice) {
                    return std::nullopt;
                }
                return [isAgreed = *choice == 0](ScriptContext&) {
                    std::string failure;
                    auto network = RunningNetwork(failure);
                    if (network == nullptr) {
                        return ScriptOutcome::Fail(failure);
                    }
                    if (!network->AnswerConsentForm(isAgreed)) {
                        return ScriptOutcome::Fail("no consent form is showing");
                    }
                    return ScriptOutcome::Ok();
                };
            }};
}

// Needs no running network, since it is given only the persistent data folder. A script can
// therefore use it before ads-start to begin without a stored choice.
ScriptCommand ResetConsent()
{
    return Plain("reset-consent", [](ScriptContext&) {
        sdk::network_a::ConsentService::Reset(engine::Paths::PersistentDataPath());
        return ScriptOutcome::Ok();
    });
}

// What network B's full-screen units reported for the shows a script asked
// for; shared by the commands of one table.
struct NetworkBShows {
    // A missing key and an empty optional both mean that nothing was reported. show-ad-b empties
    // the entry, the callback of that show fills it, and expect-ad-b-result reads it.
    std::map<FullScreenFormat, std::optional<AdsResult>> results;
};

// Network B has an interstitial and a rewarded unit, no app-open ad.
std::optional<FullScreenFormat> ReadNetworkBFormat(engine::ScriptArgReader& words, std::size_t index)
{
    // An unknown word leaves `format` empty, which does not equal AppOpen, so the failure that
    // ReadFormat recorded is kept.
    const auto format = ReadFormat(words, index);
    if (format == FullScreenFormat::AppOpen) {
        words.Fail("network B has no app-open ad (inter, reward)");
        return std::nullopt;
    }
    return format;
}

// The app's unit of network B for that format, or null with `failure` set.
IAds* NetworkBUnit(FullScreenFormat format, std::string& failure)
{
    // The units can be missing even when the controller exists, so both cases share one failure.
    // The returned pointer is borrowed from the controller and should be looked up again for each
    // use, not kept across frames.
    const AdsController* controller = AdsController::Instance();
    network_b::VideoAdsController* units = controller != nullptr ? controller->VideoAdsController() : nullptr;
    if (units == nullptr) {
        failure = "network B's units are not running (the scene has no ads controller with usable settings)";
        return nullptr;
    }
    // Parsing has already refused app-open, so only Inter and Reward arrive here; anything but
    // Inter gets the rewarded unit.
    if (format == FullScreenFormat::Inter) {
        return &units->InterAd();
    }
    return &units->RewardAd();
}

// Retries until the unit has an ad and then asks it to show. The request is made once, because all
// failing tests come before it and Ok ends the retries. What the show led to arrives later through
// the callback.
ScriptCommand ShowAdB(const std::shared_ptr<NetworkBShows>& shows)
{
    return {"show-ad-b", "show-ad-b inter|reward",
            [shows](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                const auto format =
                    words.Count(1, 1, "show-ad-b takes one format") ? ReadNetworkBFormat(words, 0) : std::nullopt;
                if (!format) {
                    return std::nullopt;
                }
                return [shows, format = *format](ScriptContext& context) {
                    return Eventually(context, [&]() -> ScriptOutcome {
                        std::string failure;
                        IAds* unit = NetworkBUnit(format, failure);
                        if (unit == nullptr) {
                            return ScriptOutcome::Fail(failure);
                        }
                        if (!unit->IsLoaded()) {
                            return ScriptOutcome::Fail("network B's unit has no ad to show");
                        }
                        // Clearing must come before ShowAd. An old result could otherwise satisfy
                        // expect-ad-b-result for this show, and clearing afterwards would wipe a
                        // result reported from within the call.
                        shows->results[format].reset();
                        // The callback holds the record weakly because it may outlive the
                        // commands. Once they are gone, lock() gives null and the late result is
                        // dropped, and a callback kept by the unit does not keep the record alive.
                        std::weak_ptr<NetworkBShows> record = shows;
                        unit->ShowAd([record, format](AdsResult result) {
                            if (auto held = record.lock()) {
                                held->results[format] = result;
                            }
                        });
                        return ScriptOutcome::Ok();
                    });
                };
            }};
}

ScriptCommand ExpectAdBShowing()
{
    return {"expect-ad-b-showing", "expect-ad-b-showing inter|reward|none",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                std::optional<FullScreenFormat> wanted;
                if (words.Count(1, 1, "expect-ad-b-showing takes one format, or none") && !words.Is(0, "none")) {
                    // A refused word leaves `wanted` empty, just as "none" does; the check below
                    // stops the line before the two can be confused.
                    wanted = ReadNetworkBFormat(words, 0);
                }
                if (words.HasFailed()) {
                    return std::nullopt;
                }
                return [wanted](ScriptContext& context) {
                    return Eventually(context, [&]() -> ScriptOutcome {
                        // Asks the service itself, so an ad counts whether the app or show-ad-b
                        // opened it.
                        const sdk::network_b::NetworkB* service = sdk::network_b::NetworkB::Current();
                        if (service == nullptr) {
                            return ScriptOutcome::Fail("network B's service is not running");
                        }
                        std::optional<FullScreenFormat> showing;
                        // The placement is read only while an ad is up. The service reports a
                        // placement and not a format, so the interstitial's id gives Inter and any
                        // other id counts as Reward.
                        if (service->IsShowingAd()) {
                            showing = service->ShowingPlacement() == network_b::InterAd::PlacementId
                                          ? FullScreenFormat::Inter
                                          : FullScreenFormat::Reward;
                        }
                        if (showing == wanted) {
                            return ScriptOutcome::Ok();
                        }
                        return ScriptOutcome::Fail(fmt::format(
                            "network B shows {}", showing ? kFormatWords[static_cast<int>(*showing)] : "no ad"));
                    });
                };
            }};
}

// Knows only the shows made by show-ad-b through the same record. An interstitial that the app
// opened by itself leaves the result at "none".
ScriptCommand ExpectAdBResult(const std::shared_ptr<NetworkBShows>& shows)
{
    return ExpectResult("expect-ad-b-result", "inter|reward", ReadNetworkBFormat,
                        [shows](FullScreenFormat format, std::optional<AdsResult>& result) {
                            // This lookup does not fail by itself. With no show so far the entry
                            // is empty, so waiting for Watched ends with "the last show reported
                            // nothing".
                            result = shows->results[format];
                            return ScriptOutcome::Ok();
                        });
}

}  // namespace

// Only builds and registers the commands. No network or controller is touched until an action
// runs, so this can be called before either exists.
void RegisterAdsScriptCommands(engine::ScriptCommandTable& table)
{
    table.Register(AdsStart());
    table.Register(SetAds());
    table.Register(ShowAd());
    table.Register(ExpectAdResult());
    table.Register(ExpectAdLoaded());
    table.Register(ExpectAdShowing());
    table.Register(ExpectGate());
    table.Register(CloseAd());
    table.Register(EarnReward());
    table.Register(BannerCommand("show-banner", true));
    table.Register(BannerCommand("hide-banner", false));
    table.Register(ExpectBanner());
    table.Register(ExpectConsentForm());
    table.Register(AnswerConsent());
    table.Register(ResetConsent());
    // Both commands below must get this same record, or the expectation would not see what the
    // show reported. Each call makes a new one, so tables do not share results, and it lives as
    // long as the commands and actions that hold it.
    const auto shows = std::make_shared<NetworkBShows>();
    table.Register(ShowAdB(shows));
    table.Register(ExpectAdBShowing());
    table.Register(ExpectAdBResult(shows));
}

}  // namespace app::ads
