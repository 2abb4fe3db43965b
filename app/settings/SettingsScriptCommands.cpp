/*
 * Builds four script commands: two audit layout or screen width, one sets the text size, one
 * checks the marks on ad requests. Each builder returns a name, a usage line and a parser. The
 * parser validates the words and returns an action, or no action when they are wrong, and
 * everything that depends on the app's current state is looked up when the action runs, not when
 * it is parsed. Request expectations share counters that outlive a single command, so what one of
 * them looks at depends on those that ran before.
 */
#include "app/settings/SettingsScriptCommands.h"

#include "app/pages/BasePage.h"
#include "app/pages/StackPages.h"
#include "app/settings/UserSettings.h"
#include "app/ui/LayoutAudit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/ScriptCommands.h"
#include "engine/ui/FocusScope.h"
#include "sdk/network_a/AdNetwork.h"
#include "sdk/network_b/NetworkB.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace app::settings {
namespace {

using Args = std::vector<std::string>;
using engine::ScriptAction;
using engine::ScriptCommand;
using engine::ScriptContext;
using engine::ScriptOutcome;

// Problems listed in one failure before the rest are only counted.
constexpr std::size_t kShownProblems = 8;

// Whether an audit takes in the width of the screen as well.
enum class AuditScope { ScreenAndLayout, LayoutOnly };

// The audit's findings about `root`, as one failure.
ScriptOutcome AuditOutcome(const engine::GameObject& root, AuditScope scope)
{
    std::vector<std::string> problems;
    // The note goes in first, so the cut at kShownProblems never hides it. With LayoutOnly it is
    // dropped, and a narrow screen alone cannot fail the audit.
    if (std::string note = LayoutAudit::NarrowScreenNote(); scope == AuditScope::ScreenAndLayout && !note.empty()) {
        problems.push_back(std::move(note));
    }
    std::vector<std::string> layout = LayoutAudit::Check(root);
    problems.insert(problems.end(), layout.begin(), layout.end());
    if (problems.empty()) {
        return ScriptOutcome::Ok();
    }
    // The count covers the whole list although the loop below stops at kShownProblems: with 11
    // problems the heading says 11 and 8 lines follow. The percentage is the size in effect, a
    // run's override included.
    std::string message = fmt::format("{} at {} % text: {} layout problem(s)", root.Path(),
                                      UserSettings::Current().TextSizePercent(), problems.size());
    for (std::size_t i = 0; i < problems.size() && i < kShownProblems; ++i) {
        message += "\n  " + problems[i];
    }
    return ScriptOutcome::Fail(message);
}

// What `expect-fits` audits: the top page, what holds the focus, or a
// target's subtree.
std::optional<ScriptAction> AuditAction(engine::ScriptArgReader& words, std::size_t at, AuditScope scope)
{
    // `at` is the index of the first word after an optional `layout`. Reaching the end there means
    // no target was given: `expect-fits` has size 0 and `at` 0, `expect-fits layout` has size 1
    // and `at` 1.
    if (words.Size() == at) {
        return [scope](ScriptContext&) {
            StackPages* stack = StackPages::Instance();
            // A missing stack and an empty one both become a null page, so they share one failure,
            // and GetCurrentPage is asked only when there is a page to return.
            BasePage* page = stack != nullptr && stack->Count() > 0 ? stack->GetCurrentPage() : nullptr;
            if (page == nullptr) {
                return ScriptOutcome::Fail("expect-fits: no page is shown");
            }
            return AuditOutcome(page->GetGameObject(), scope);
        };
    }
    if (words.Is(at, "top")) {
        return [scope](ScriptContext&) {
            const engine::FocusScope* top = engine::FocusScope::Top();
            if (top == nullptr) {
                return ScriptOutcome::Fail("expect-fits top: nothing holds the focus");
            }
            return AuditOutcome(top->GetGameObject(), scope);
        };
    }
    auto target = words.Target(at);
    if (!target) {
        return std::nullopt;
    }
    // The target is copied into the action because the reader and the optional are locals of the
    // parsing step. It is resolved on each run, so it may name an object that does not exist yet
    // at parse time.
    return [target = *target, scope](ScriptContext& context) {
        const engine::GameObject* root = context.Find(target);
        // An object that is found but inactive in the hierarchy fails like a missing one;
        // otherwise a hidden subtree could pass the audit.
        if (root == nullptr || !root->ActiveInHierarchy()) {
            return ScriptOutcome::Fail("expect-fits: " + engine::DescribeTarget(context, target));
        }
        return AuditOutcome(*root, scope);
    };
}

ScriptCommand ExpectFits()
{
    return {"expect-fits", "expect-fits [layout] [top|TARGET]",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                if (!words.Count(0, 2)) {
                    return std::nullopt;
                }
                const bool isLayoutOnly = !args.empty() && words.Is(0, "layout");
                // Count lets through any two words, but two make sense only when the first is
                // `layout`. Without this test `top layout` would be read as `top` and its second
                // word ignored.
                if (args.size() == 2 && !isLayoutOnly) {
                    error = "expect-fits takes [layout] [top|TARGET]";
                    return std::nullopt;
                }
                return AuditAction(words, isLayoutOnly ? 1 : 0,
                                   isLayoutOnly ? AuditScope::LayoutOnly : AuditScope::ScreenAndLayout);
            }};
}

// Whether the screen is wide enough for the layout's body text to be read.
ScriptCommand ExpectScreen()
{
    return {"expect-screen", "expect-screen legible|narrow",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                // Choice yields the position in the list, so 0 is `legible` and 1 is `narrow`; the
                // test of `*choice` below depends on this order.
                const auto choice = words.Count(1, 1, "expect-screen takes legible or narrow")
                                        ? words.Choice(0, "expect-screen", {"legible", "narrow"})
                                        : std::nullopt;
                if (!choice) {
                    return std::nullopt;
                }
                return [isLegibleWanted = *choice == 0](ScriptContext&) {
                    const std::string note = LayoutAudit::NarrowScreenNote();
                    // An empty note means the screen is wide enough. The comparison covers both
                    // wishes: an empty note passes `legible`, a note with text passes `narrow`,
                    // and the two other pairs fail.
                    if (note.empty() == isLegibleWanted) {
                        if (!note.empty()) {
                            engine::Log::Info(note);
                        }
                        return ScriptOutcome::Ok();
                    }
                    // When `legible` fails the note is not empty and explains why; when `narrow`
                    // fails it is empty, so a fixed sentence stands in.
                    return ScriptOutcome::Fail(isLegibleWanted ? note : "the screen is wide enough for legible text");
                };
            }};
}

ScriptCommand TextSize()
{
    return {"text-size", "text-size PERCENT", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (args.size() != 1) {
                    error = "text-size takes a percentage: 100, 130, 160 or 200";
                    return std::nullopt;
                }
                // Two checks: the range, then membership in the offered sizes. 150 passes the
                // first and fails the second. Either failure ends in the same message, which
                // replaces what Integer may have written to `error`.
                const auto percent = engine::ScriptArgs::Integer(args[0], 100, 200, error);
                if (!percent || !UserSettings::IsTextSize(static_cast<int>(*percent))) {
                    error = fmt::format("'{}' is not a text size: 100, 130, 160 or 200", args[0].substr(0, 16));
                    return std::nullopt;
                }
                return [percent = static_cast<int>(*percent)](ScriptContext&) {
                    // Takes the same setter as the settings page, so the size is saved, a run's
                    // override is dropped and subscribers are told.
                    UserSettings::Current().SetTextSizePercent(percent);
                    return ScriptOutcome::Ok();
                };
            }};
}

// Used both for what a command wants and for what a request carried. Both false is the meaning of
// `none`.
struct Marks {
    bool isNonPersonalized = false;
    bool isChildDirected = false;
};

// How many requests of each network earlier expectations looked at.
struct RequestsSeen {
    // Indexed by the numeric value of AdFormat, so the formats looped over below must have values
    // from 0 to 3. Adding a format means checking this size too.
    std::size_t networkA[4] = {0, 0, 0, 0};
    std::size_t networkB = 0;
};

// One instance for the whole process, which lets an expectation start where the previous one
// stopped.
RequestsSeen& Seen()
{
    static RequestsSeen seen;
    return seen;
}

// Gives the words the command itself takes: `none`, `npa`, `child` or `npa child`.
std::string Describe(Marks marks)
{
    if (!marks.isNonPersonalized && !marks.isChildDirected) {
        return "none";
    }
    return std::string(marks.isNonPersonalized ? "npa" : "") +
           (marks.isNonPersonalized && marks.isChildDirected ? " " : "") + (marks.isChildDirected ? "child" : "");
}

ScriptCommand ExpectRequests()
{
    return {
        "expect-requests", "expect-requests npa|child|none...",
        [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
            Marks wanted;
            if (args.empty()) {
                error = "expect-requests takes marks: npa, child or none";
                return std::nullopt;
            }
            // Marks add up in either order and a repeated one changes nothing. `none` is accepted
            // only as the single word, where it leaves both flags false; `npa none` is refused.
            for (const std::string& word : args) {
                if (word == "npa") {
                    wanted.isNonPersonalized = true;
                } else if (word == "child") {
                    wanted.isChildDirected = true;
                } else if (word != "none" || args.size() != 1) {
                    error = fmt::format("'{}' is not a request mark: npa, child, or none alone", word.substr(0, 16));
                    return std::nullopt;
                }
            }
            return [wanted](ScriptContext&) {
                std::vector<std::string> wrong;
                auto check = [&](const std::string& what, Marks got) {
                    // The match is exact: with `npa` wanted, a request marked both npa and child
                    // is wrong as well.
                    if (got.isNonPersonalized != wanted.isNonPersonalized ||
                        got.isChildDirected != wanted.isChildDirected) {
                        wrong.push_back(fmt::format("{}: {}", what, Describe(got)));
                    }
                };
                RequestsSeen& seen = Seen();
                std::size_t newA = 0;
                if (const auto network = sdk::network_a::AdNetwork::Current()) {
                    for (auto format : {sdk::network_a::AdFormat::AppOpen, sdk::network_a::AdFormat::Interstitial,
                                        sdk::network_a::AdFormat::Rewarded, sdk::network_a::AdFormat::Banner}) {
                        const auto records = network->Requests(format);
                        std::size_t& from = seen.networkA[static_cast<int>(format)];
                        // Only records past the stored count are looked at: with 3 seen and 5
                        // recorded, indexes 3 and 4. If the list is shorter than the count, `min`
                        // starts the loop at its end and nothing is read out of range.
                        for (std::size_t i = std::min(from, records.size()); i < records.size(); ++i) {
                            check(fmt::format("network A's {} request {}", sdk::network_a::FormatName(format), i + 1),
                                  {records[i].IsNonPersonalized, records[i].IsChildDirected});
                            ++newA;
                        }
                        // Moved forward whether or not the marks matched, so a request that failed
                        // one expectation is not reported again by the next.
                        from = records.size();
                    }
                }
                std::size_t newB = 0;
                if (const sdk::network_b::NetworkB* network = sdk::network_b::NetworkB::Current()) {
                    const auto& records = network->Requests();
                    for (std::size_t i = std::min(seen.networkB, records.size()); i < records.size(); ++i) {
                        check(fmt::format("network B's request {} ({})", i + 1, records[i].placementId),
                              {records[i].privacy.isNonPersonalized, records[i].privacy.isChildDirected});
                        ++newB;
                    }
                    seen.networkB = records.size();
                }
                // Without this, an expectation that found no new requests would pass having
                // checked nothing. One silent network is enough to fail.
                if (newA == 0 || newB == 0) {
                    wrong.push_back(
                        fmt::format("network A made {} and network B {} requests since the last look", newA, newB));
                }
                if (wrong.empty()) {
                    return ScriptOutcome::Ok();
                }
                std::string message = fmt::format("requests should be marked {}:", Describe(wanted));
                for (std::size_t i = 0; i < wrong.size() && i < kShownProblems; ++i) {
                    message += "\n  " + wrong[i];
                }
                return ScriptOutcome::Fail(message);
            };
        }};
}

}  // namespace

void RegisterSettingsScriptCommands(engine::ScriptCommandTable& table)
{
    table.Register(ExpectFits());
    table.Register(ExpectScreen());
    table.Register(TextSize());
    table.Register(ExpectRequests());
}

}  // namespace app::settings
