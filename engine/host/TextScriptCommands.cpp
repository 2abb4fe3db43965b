#include "engine/host/TextScriptCommands.h"

#include "engine/host/ScriptArgReader.h"
#include "engine/host/ScriptCommands.h"
#include "engine/input/Input.h"
#include "engine/platform/Desktop.h"
#include "engine/runtime/Runtime.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace engine {
namespace {

using Args = std::vector<std::string>;
using namespace std::string_view_literals;

// Code points an input method's cursor may name; compositions are short.
constexpr std::int64_t kMaxCompositionCursor = 4096;

constexpr std::array kEditKeys{
    std::pair{"left"sv, EditKey::Left},         std::pair{"right"sv, EditKey::Right},
    std::pair{"home"sv, EditKey::Home},         std::pair{"end"sv, EditKey::End},
    std::pair{"backspace"sv, EditKey::Backspace}, std::pair{"delete"sv, EditKey::Delete},
    std::pair{"enter"sv, EditKey::Enter},       std::pair{"select-all"sv, EditKey::SelectAll},
    std::pair{"copy"sv, EditKey::Copy},         std::pair{"cut"sv, EditKey::Cut},
    std::pair{"paste"sv, EditKey::Paste},
};

ScriptOutcome FrameOutcome(ScriptContext& context)
{
    return context.Frame() ? ScriptOutcome::Ok() : ScriptOutcome{ScriptStatus::Closed, {}};
}

ScriptCommand Type()
{
    return {"type", "type \"TEXT\"", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                const auto text = words.Count(1, 1) ? words.Text(0) : std::nullopt;
                if (!text) {
                    return std::nullopt;
                }
                return [text = *text](ScriptContext& context) {
                    context.GetRuntime().GetInput().QueueText(text);
                    return FrameOutcome(context);
                };
            }};
}

ScriptCommand Compose()
{
    return {"compose", "compose \"TEXT\" [CURSOR]",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                const auto text = words.Count(1, 2) ? words.Text(0) : std::nullopt;
                const auto cursor =
                    words.Size() == 2 ? words.Integer(1, 0, kMaxCompositionCursor) : std::optional<std::int64_t>{0};
                if (!text || !cursor || words.HasFailed()) {
                    return std::nullopt;
                }
                return [text = *text, cursor = static_cast<int>(*cursor)](ScriptContext& context) {
                    context.GetRuntime().GetInput().QueueComposition(text, cursor);
                    return FrameOutcome(context);
                };
            }};
}

ScriptCommand Key()
{
    return {"key", "key back | key EDITKEY [shift] [word]",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                if (!words.Count(1, 3)) {
                    return std::nullopt;
                }
                if (words.Is(0, "back")) {
                    if (!words.Count(1, 1, "the back key takes no modifiers")) {
                        return std::nullopt;
                    }
                    return [](ScriptContext& context) {
                        context.GetRuntime().GetInput().QueueKeyDown(KeyCode::Back);
                        return FrameOutcome(context);
                    };
                }
                const auto* found = std::find_if(kEditKeys.begin(), kEditKeys.end(),
                                                 [&](const auto& entry) { return entry.first == args[0]; });
                if (found == kEditKeys.end()) {
                    words.Fail(fmt::format("unknown key '{}' (known: back, left, right, home, end, backspace, "
                                           "delete, enter, select-all, copy, cut, paste)",
                                           args[0].substr(0, 40)));
                    return std::nullopt;
                }
                int modifiers = EditModifier::None;
                for (std::size_t i = 1; i < words.Size(); ++i) {
                    const auto choice = words.Choice(i, "a key's modifier", {"shift", "word"});
                    if (!choice) {
                        return std::nullopt;
                    }
                    const int modifier = *choice == 0 ? EditModifier::Shift : EditModifier::Word;
                    if ((modifiers & modifier) != 0) {
                        words.Fail(fmt::format("'{}' is given twice", args[i]));
                        return std::nullopt;
                    }
                    modifiers |= modifier;
                }
                return [key = found->second, modifiers](ScriptContext& context) {
                    context.GetRuntime().GetInput().QueueEditKey(key, modifiers);
                    return FrameOutcome(context);
                };
            }};
}

ScriptCommand Clipboard()
{
    return {"clipboard", "clipboard \"TEXT\"", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                const auto text = words.Count(1, 1) ? words.Text(0) : std::nullopt;
                if (!text) {
                    return std::nullopt;
                }
                return [text = *text](ScriptContext&) {
                    std::string failure;
                    if (!Desktop::SetClipboardText(text, failure)) {
                        return ScriptOutcome::Fail(fmt::format("cannot set the clipboard: {}", failure));
                    }
                    return ScriptOutcome::Ok();
                };
            }};
}

ScriptCommand ExpectKeyboard()
{
    return {"expect-keyboard", "expect-keyboard shown|hidden",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                const auto choice = words.Count(1, 1) ? words.Choice(0, "expect-keyboard", {"shown", "hidden"})
                                                      : std::nullopt;
                if (!choice) {
                    return std::nullopt;
                }
                return [wantsShown = *choice == 0](ScriptContext& context) {
                    const bool isShown = context.GetRuntime().GetInput().IsTextInputActive();
                    if (isShown == wantsShown) {
                        return ScriptOutcome::Ok();
                    }
                    return ScriptOutcome::Fail(isShown ? "a text field has the keyboard"
                                                       : "no text field has the keyboard");
                };
            }};
}

}  // namespace

void RegisterTextScriptCommands(ScriptCommandTable& table)
{
    for (ScriptCommand command : {Type(), Compose(), Key(), Clipboard(), ExpectKeyboard()}) {
        table.Register(std::move(command));
    }
}

}  // namespace engine
