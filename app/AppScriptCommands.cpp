#include "app/AppScriptCommands.h"

#include "app/pages/StackPages.h"
#include "engine/audio/Audio.h"
#include "engine/data/Enum.h"
#include "engine/host/ScriptCommands.h"
#include "engine/audio/NullAudioBackend.h"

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

std::optional<PageType> ParsePageType(const std::string& word, std::string& error)
{
    auto type = engine::EnumParse<PageType>(word);
    if (!type) {
        error = fmt::format("'{}' is not a page type", word);
    }
    return type;
}

std::string Describe(const std::vector<PageType>& types)
{
    if (types.empty()) {
        return "an empty stack";
    }
    std::string text;
    for (PageType type : types) {
        text += (text.empty() ? "" : ",") + engine::EnumName(type);
    }
    return text;
}

std::vector<PageType> CurrentStack()
{
    const StackPages* stack = StackPages::Instance();
    return stack != nullptr ? stack->Types() : std::vector<PageType>{};
}

ScriptCommand ExpectPage()
{
    return {"expect-page", "expect-page TYPE", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (args.size() != 1) {
                    error = "expect-page takes one page type";
                    return std::nullopt;
                }
                const auto type = ParsePageType(args[0], error);
                if (!type) {
                    return std::nullopt;
                }
                return [type = *type](ScriptContext&) {
                    const auto stack = CurrentStack();
                    if (!stack.empty() && stack.back() == type) {
                        return ScriptOutcome::Ok();
                    }
                    return ScriptOutcome::Fail(fmt::format("top page is {}, not {}",
                                                           stack.empty() ? "none" : engine::EnumName(stack.back()),
                                                           engine::EnumName(type)));
                };
            }};
}

ScriptCommand ExpectStack()
{
    return {"expect-stack", "expect-stack TYPE,TYPE,...",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                // No words at all: the stack is empty.
                if (args.size() > 1) {
                    error = "expect-stack takes the page types, bottom first, separated by commas";
                    return std::nullopt;
                }
                std::vector<PageType> wanted;
                std::string_view rest = args.empty() ? std::string_view{} : std::string_view(args[0]);
                while (!rest.empty()) {
                    const auto comma = rest.find(',');
                    const std::string word(rest.substr(0, comma));
                    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
                    const auto type = ParsePageType(word, error);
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

ScriptCommand ExpectClicks()
{
    return {"expect-clicks", "expect-clicks N",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (args.size() != 1) {
                    error = "expect-clicks takes one number";
                    return std::nullopt;
                }
                const auto number = engine::ScriptArgs::Integer(args[0], 0, 1'000'000'000, error);
                if (!number) {
                    return std::nullopt;
                }
                const auto wanted = static_cast<std::size_t>(*number);
                return [wanted](ScriptContext&) {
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

}  // namespace

void RegisterAppScriptCommands(engine::ScriptCommandTable& table)
{
    table.Register(ExpectPage());
    table.Register(ExpectStack());
    table.Register(ExpectClicks());
}

}  // namespace app
