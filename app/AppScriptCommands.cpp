/*
 * Builds script commands that check or change app state and puts them, with those of the other
 * command groups, into one table. Each builder here returns a name, a usage text and a parser. The
 * parser runs on the words of a script line and yields an action, or nullopt when the words are
 * wrong; the action runs later and answers Ok or Fail. Parsers therefore check words alone, while
 * actions look up the page stack, audio recorder, localization or scene object afresh, since these
 * may change between parsing and running. Actions keep their own copies of the parsed values.
 */
#include "app/AppScriptCommands.h"

#include "app/PlatformScriptCommands.h"
#include "app/ads/AdsScriptCommands.h"
#include "app/catalogue/FixedScrollRect.h"
#include "app/delivery/DeliveryScriptCommands.h"
#include "app/mymods/LibraryScriptCommands.h"
#include "app/pages/StackPages.h"
#include "app/settings/SettingsScriptCommands.h"
#include "app/webcatalogue/CatalogueScriptCommands.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Enum.h"
#include "engine/core/GameObject.h"
#include "engine/host/ScriptArgReader.h"
#include "engine/host/ScriptCommands.h"
#include "engine/localization/Localization.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

using Args = std::vector<std::string>;
using engine::ScriptAction;
using engine::ScriptCommand;
using engine::ScriptContext;
using engine::ScriptOutcome;

// The resource path of the click clip the audio controller plays.
constexpr const char* kClickClip = "Audio/Click";

// Passed to both Enum calls below, so expect-page and expect-stack word an unknown type name in
// the same way.
constexpr const char* kNotAPageType = "a page type";

// Joins the type names in the order and form that expect-stack takes, bottom first with commas and
// no spaces, so a reported stack can be compared with the script line at a glance. Two pages A and
// B give A,B.
std::string Describe(const std::vector<PageType>& types)
{
    if (types.empty()) {
        return "an empty stack";
    }
    std::string text;
    for (PageType type : types) {
        // The text is empty only before the first name, which is why the comma is left out there.
        text += (text.empty() ? "" : ",") + engine::EnumName(type);
    }
    return text;
}

// Copies the types of the open pages, bottom first, so back() is the top page. With no StackPages
// instance the result is an empty stack, not an error: expect-stack without words then passes and
// expect-page fails with "none".
std::vector<PageType> CurrentStack()
{
    const StackPages* stack = StackPages::Instance();
    return stack != nullptr ? stack->Types() : std::vector<PageType>{};
}

// Parses one page type, then compares it with the last entry of the stack when the action runs.
ScriptCommand ExpectPage()
{
    return {"expect-page", "expect-page TYPE", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                // The count is checked first so that word 0 is read only when it is there. Either
                // failure ends in nullopt and the test below.
                const auto type = words.Count(1, 1, "expect-page takes one page type")
                                      ? words.Enum<PageType>(0, kNotAPageType)
                                      : std::nullopt;
                if (!type) {
                    return std::nullopt;
                }
                // The type is captured by value, because the parsed optional is gone by the time
                // the action runs.
                return [type = *type](ScriptContext&) {
                    const auto stack = CurrentStack();
                    // The empty test has to come first, since back() on an empty vector is
                    // undefined.
                    if (!stack.empty() && stack.back() == type) {
                        return ScriptOutcome::Ok();
                    }
                    return ScriptOutcome::Fail(fmt::format("top page is {}, not {}",
                                                           stack.empty() ? "none" : engine::EnumName(stack.back()),
                                                           engine::EnumName(type)));
                };
            }};
}

// Parses a comma-separated list into page types and requires the whole stack to be equal to it, in
// length, order and types.
ScriptCommand ExpectStack()
{
    return {"expect-stack", "expect-stack TYPE,TYPE,...",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                // No words at all: the stack is empty.
                if (!engine::ScriptArgReader(args, error)
                         .Count(0, 1, "expect-stack takes the page types, bottom first, separated by commas")) {
                    return std::nullopt;
                }
                std::vector<PageType> wanted;
                // A view into args[0], which outlives the loop. The action captures the finished
                // vector and not this view, which would dangle after parsing.
                std::string_view rest = args.empty() ? std::string_view{} : std::string_view(args[0]);
                while (!rest.empty()) {
                    const auto comma = rest.find(',');
                    // The reader works on a vector of words, so each piece is wrapped as a
                    // one-word vector and read as word 0. Without a comma, find gives npos and
                    // substr takes the whole rest.
                    const std::vector<std::string> name{std::string(rest.substr(0, comma))};
                    // Moves past the comma, or empties the view after the last piece to end the
                    // loop. For A,B the first pass reads A and leaves B; the second finds no
                    // comma, reads B and leaves nothing.
                    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
                    const auto type = engine::ScriptArgReader(name, error).Enum<PageType>(0, kNotAPageType);
                    // One unknown name rejects the whole command; no shorter list is compared in
                    // its place.
                    if (!type) {
                        return std::nullopt;
                    }
                    wanted.push_back(*type);
                }
                return [wanted](ScriptContext&) {
                    const auto stack = CurrentStack();
                    if (stack == wanted) {
                        return ScriptOutcome::Ok();
                    }
                    return ScriptOutcome::Fail(fmt::format("stack is {}", Describe(stack)));
                };
            }};
}

// Compares an exact count, so one click too many fails as well as one too few.
ScriptCommand ExpectClicks()
{
    return {
        "expect-clicks", "expect-clicks N", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
            engine::ScriptArgReader words(args, error);
            // The lower bound 0 lets a script assert that no click was played, and also makes the
            // cast to the unsigned size_t below keep the value.
            const auto number =
                words.Count(1, 1, "expect-clicks takes one number") ? words.Integer(0, 0, 1'000'000'000) : std::nullopt;
            if (!number) {
                return std::nullopt;
            }
            const auto wanted = static_cast<std::size_t>(*number);
            return [wanted](ScriptContext&) {
                // The recorder exists only when the null audio backend is in use. Its absence is a
                // failure even for expect-clicks 0, because nothing was counted.
                const engine::NullAudioBackend* recorder = engine::Audio::Recorder();
                if (recorder == nullptr) {
                    return ScriptOutcome::Fail("click sounds are counted only without a sound device");
                }
                const std::size_t clicks = recorder->CountOf(kClickClip);
                if (clicks == wanted) {
                    return ScriptOutcome::Ok();
                }
                return ScriptOutcome::Fail(fmt::format("{} click sounds played", clicks));
            };
        }};
}

// Shared by expect-locale and set-locale. It checks the form of the tag only; whether the app
// offers that locale is left to the action of set-locale. The command name serves the error text.
std::optional<engine::Locale> ParseLocale(const Args& args, const char* command, std::string& error)
{
    engine::ScriptArgReader words(args, error);
    if (!words.Count(1, 1, fmt::format("{} takes one language tag", command))) {
        return std::nullopt;
    }
    // The form is checked before a Locale is built from the word, so a malformed tag is reported
    // at parsing and doesn't reach an action.
    if (!engine::IsValidLocaleCode(args[0])) {
        words.Fail(fmt::format("'{}' is not a language tag", args[0]));
        return std::nullopt;
    }
    return engine::Locale(args[0]);
}

// Fails while the localization layer is absent or not initialized, so a script has to let the app
// start up before using it.
ScriptCommand ExpectLocale()
{
    return {"expect-locale", "expect-locale CODE",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                auto wanted = ParseLocale(args, "expect-locale", error);
                if (!wanted) {
                    return std::nullopt;
                }
                return [wanted = *wanted](ScriptContext&) {
                    const engine::Localization* localization = engine::Localization::Current();
                    if (localization == nullptr || !localization->IsInitialized()) {
                        return ScriptOutcome::Fail("the localization layer is not ready");
                    }
                    if (localization->SelectedLocale() == wanted) {
                        return ScriptOutcome::Ok();
                    }
                    return ScriptOutcome::Fail(
                        fmt::format("the selected locale is {}", localization->SelectedLocale().Code()));
                };
            }};
}

// Changes the selected locale, with the same readiness condition as expect-locale.
ScriptCommand SetLocale()
{
    return {"set-locale", "set-locale CODE", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                auto wanted = ParseLocale(args, "set-locale", error);
                if (!wanted) {
                    return std::nullopt;
                }
                return [wanted = *wanted](ScriptContext&) {
                    engine::Localization* localization = engine::Localization::Current();
                    if (localization == nullptr || !localization->IsInitialized()) {
                        return ScriptOutcome::Fail("the localization layer is not ready");
                    }
                    // A negative index means the locale isn't among the available ones. Testing it
                    // before the selection leaves the current locale as it was when the command
                    // fails.
                    if (localization->IndexOf(wanted) < 0) {
                        return ScriptOutcome::Fail(fmt::format("locale '{}' is not available", wanted.Code()));
                    }
                    localization->SetSelectedLocale(wanted);
                    return ScriptOutcome::Ok();
                };
            }};
}

// The current item of the carousel on TARGET (a FixedScrollRect's object).
ScriptCommand ExpectCarousel()
{
    return {"expect-carousel", "expect-carousel TARGET N",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                engine::ScriptArgReader words(args, error);
                auto target = words.Count(2, 2, "expect-carousel takes a target and an item index") ? words.Target(0)
                                                                                                    : std::nullopt;
                const auto number = words.Number(1);
                // The range test stands before the cast so that a large value such as 1e30 is
                // refused without being converted to long. The last test refuses fractions: 2.5
                // becomes 2, which differs from 2.5.
                if (number &&
                    (*number < 0 || *number > 100000 || *number != static_cast<double>(static_cast<long>(*number)))) {
                    words.Fail(fmt::format("'{}' is not an item index", args[1]));
                }
                // The one gate for the count, the target and the number. Both optionals are
                // dereferenced below without a further test, so each way of failing above must
                // leave the reader failed.
                if (words.HasFailed()) {
                    return std::nullopt;
                }
                const int wanted = static_cast<int>(*number);
                return [target = *target, wanted](ScriptContext& context) {
                    // The object is looked up when the action runs. A missing object and one
                    // without a FixedScrollRect both end as a null carousel and share one message.
                    engine::GameObject* object = context.Find(target);
                    const FixedScrollRect* carousel =
                        object != nullptr ? object->GetComponent<FixedScrollRect>() : nullptr;
                    if (carousel == nullptr) {
                        return ScriptOutcome::Fail(fmt::format("{} is not a carousel", target.source));
                    }
                    if (carousel->NowChild() == wanted) {
                        return ScriptOutcome::Ok();
                    }
                    return ScriptOutcome::Fail(fmt::format("{} shows item {} of {}", target.source,
                                                           carousel->NowChild(), carousel->ChildCount()));
                };
            }};
}

}  // namespace

// Adds the commands of this file and hands the same table to the other groups. A new command group
// has to be called from here to reach scripts set up through this function.
void RegisterAppScriptCommands(engine::ScriptCommandTable& table)
{
    table.Register(ExpectPage());
    table.Register(ExpectStack());
    table.Register(ExpectClicks());
    RegisterPlatformScriptCommands(table);
    RegisterDeliveryScriptCommands(table);
    RegisterLibraryScriptCommands(table);
    table.Register(ExpectLocale());
    table.Register(SetLocale());
    table.Register(ExpectCarousel());
    ads::RegisterAdsScriptCommands(table);
    webcatalogue::RegisterCatalogueScriptCommands(table);
    settings::RegisterSettingsScriptCommands(table);
}

}  // namespace app
