#include "engine/host/TextScriptCommands.h"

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

bool CountIs(const Args& args, std::size_t low, std::size_t high, std::string& error)
{
    if (args.size() < low || args.size() > high) {
        error = low == high ? fmt::format("takes {} argument{}, not {}", low, low == 1 ? "" : "s", args.size())
                            : fmt::format("takes {} to {} arguments, not {}", low, high, args.size());
        return false;
    }
    return true;
}

ScriptCommand Type()
{
    return {"type", "type \"TEXT\"", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (!CountIs(args, 1, 1, error)) {
                    return std::nullopt;
                }
                auto text = ScriptArgs::Text(args[0], error);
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
                if (!CountIs(args, 1, 2, error)) {
                    return std::nullopt;
                }
                auto text = ScriptArgs::Text(args[0], error);
                if (!text) {
                    return std::nullopt;
                }
                std::int64_t cursor = 0;
                if (args.size() == 2) {
                    const auto value = ScriptArgs::Integer(args[1], 0, kMaxCompositionCursor, error);
                    if (!value) {
                        return std::nullopt;
                    }
                    cursor = *value;
                }
                return [text = *text, cursor = static_cast<int>(cursor)](ScriptContext& context) {
                    context.GetRuntime().GetInput().QueueComposition(text, cursor);
                    return FrameOutcome(context);
                };
            }};
}

ScriptCommand Key()
{
    return {"key", "key back | key EDITKEY [shift] [word]",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                if (!CountIs(args, 1, 3, error)) {
                    return std::nullopt;
                }
                if (args[0] == "back") {
                    if (args.size() != 1) {
                        error = "the back key takes no modifiers";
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
                    error = fmt::format("unknown key '{}' (known: back, left, right, home, end, backspace, "
                                        "delete, enter, select-all, copy, cut, paste)",
                                        args[0].substr(0, 40));
                    return std::nullopt;
                }
                int modifiers = EditModifier::None;
                for (std::size_t i = 1; i < args.size(); ++i) {
                    const int modifier = args[i] == "shift" ? EditModifier::Shift
                                         : args[i] == "word" ? EditModifier::Word
                                                             : -1;
                    if (modifier < 0 || (modifiers & modifier) != 0) {
                        error = fmt::format("wants the modifiers 'shift' and 'word' at most once each, not '{}'",
                                            args[i].substr(0, 40));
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
                if (!CountIs(args, 1, 1, error)) {
                    return std::nullopt;
                }
                auto text = ScriptArgs::Text(args[0], error);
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
                if (!CountIs(args, 1, 1, error)) {
                    return std::nullopt;
                }
                if (args[0] != "shown" && args[0] != "hidden") {
                    error = fmt::format("wants 'shown' or 'hidden', not '{}'", args[0].substr(0, 40));
                    return std::nullopt;
                }
                return [wantsShown = args[0] == "shown"](ScriptContext& context) {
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
