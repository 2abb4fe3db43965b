/*
 * Builds five script commands that feed text and keys into the input queues, set the clipboard, or
 * check whether a text field is active. Each builder returns a name, a usage string and a parser;
 * the parser either returns no action or returns one that holds its parsed values by copy. Typing,
 * composing and key actions queue their input first and then run a frame, while the clipboard and
 * keyboard checks run none. Which queue a key reaches is decided when the action runs, not when
 * the words are parsed.
 */
#include "engine/host/TextScriptCommands.h"

#include "engine/host/ScriptArgReader.h"
#include "engine/host/ScriptCommands.h"
#include "engine/input/Input.h"
#include "engine/platform/Desktop.h"
#include "engine/runtime/Runtime.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>

namespace engine {
namespace {

using Args = std::vector<std::string>;
using namespace std::string_view_literals;

// Code points an input method's cursor may name; compositions are short.
constexpr std::int64_t kMaxCompositionCursor = 4096;

// Names match exactly, including case. The error text in Key lists these names and those of
// kFocusKeys by hand, so a new entry needs adding there too.
constexpr std::array kEditKeys{
    std::pair{"left"sv, EditKey::Left},           std::pair{"right"sv, EditKey::Right},
    std::pair{"home"sv, EditKey::Home},           std::pair{"end"sv, EditKey::End},
    std::pair{"backspace"sv, EditKey::Backspace}, std::pair{"delete"sv, EditKey::Delete},
    std::pair{"enter"sv, EditKey::Enter},         std::pair{"select-all"sv, EditKey::SelectAll},
    std::pair{"copy"sv, EditKey::Copy},           std::pair{"cut"sv, EditKey::Cut},
    std::pair{"paste"sv, EditKey::Paste},
};

// Runs one frame after the input has been queued. A false result from Frame ends the command as
// Closed rather than as a failure.
ScriptOutcome FrameOutcome(ScriptContext& context)
{
    return context.Frame() ? ScriptOutcome::Ok() : ScriptOutcome{ScriptStatus::Closed, {}};
}

ScriptCommand Type()
{
    return {"type", "type \"TEXT\"", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                // The count is checked first, so Text(0) is not asked for a word that is absent.
                const auto text = words.Count(1, 1) ? words.Text(0) : std::nullopt;
                if (!text) {
                    return std::nullopt;
                }
                // The text is copied into the action because the argument list and its reader
                // belong to the parse call, and the action runs later.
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
                // A missing cursor counts as 0, so `compose "ab"` gives 0 and `compose "ab" 2`
                // gives 2. An empty optional therefore means only that a given cursor could not be
                // read.
                const auto cursor =
                    words.Size() == 2 ? words.Integer(1, 0, kMaxCompositionCursor) : std::optional<std::int64_t>{0};
                if (!text || !cursor || words.HasFailed()) {
                    return std::nullopt;
                }
                // The bounds passed to Integer, 0 to 4096, keep this narrowing to int lossless.
                return [text = *text, cursor = static_cast<int>(*cursor)](ScriptContext& context) {
                    context.GetRuntime().GetInput().QueueComposition(text, cursor);
                    return FrameOutcome(context);
                };
            }};
}

// Keys that are no edit keys: they move and submit the keyboard focus.
enum class FocusKey { None, Tab, ShiftTab, Up, Down, Space };

constexpr std::array kFocusKeys{
    std::pair{"tab"sv, FocusKey::Tab},   std::pair{"shift+tab"sv, FocusKey::ShiftTab}, std::pair{"up"sv, FocusKey::Up},
    std::pair{"down"sv, FocusKey::Down}, std::pair{"space"sv, FocusKey::Space},
};

// Key fills either focusKey or editKey and leaves the other at its default; QueueStroke relies on
// that to pick a branch. The modifiers are a bit set of EditModifier values.
struct KeyStroke {
    FocusKey focusKey = FocusKey::None;
    std::optional<EditKey> editKey;
    int modifiers = EditModifier::None;
};

// What the window host sends for the key: a focused text field takes the
// edit keys (and typed spaces); otherwise the arrows, Tab, Enter and Space
// move and submit the focus, and Backspace is the back key.
void QueueStroke(const KeyStroke& stroke, InputState& input)
{
    const bool isShift = (stroke.modifiers & EditModifier::Shift) != 0;
    if (input.IsTextInputActive()) {
        if (stroke.editKey) {
            input.QueueEditKey(*stroke.editKey, stroke.modifiers);
            return;
        }
        if (stroke.focusKey == FocusKey::Space) {
            input.QueueText(" ");
            return;
        }
        // Up and down are dropped while a field is active. Tab and shift+tab carry on to the
        // switch at the end, so they can still move the focus out of the field.
        if (stroke.focusKey != FocusKey::Tab && stroke.focusKey != FocusKey::ShiftTab) {
            return;
        }
    }
    // Only shift is carried over from here on. Without an active field, `key left word` queues the
    // same plain left arrow as `key left`.
    const KeyModifiers shift = isShift ? KeyModifiers::Shift : KeyModifiers::None;
    if (stroke.editKey) {
        switch (*stroke.editKey) {
        case EditKey::Left:
            input.QueueKeyDown(KeyCode::LeftArrow, shift);
            return;
        case EditKey::Right:
            input.QueueKeyDown(KeyCode::RightArrow, shift);
            return;
        case EditKey::Enter:
            input.QueueKeyDown(KeyCode::Return, shift);
            return;
        case EditKey::Backspace:
            input.QueueKeyDown(KeyCode::Back);
            return;
        // Home, end, delete, select-all, copy, cut and paste queue nothing without an active
        // field, though the caller still runs its frame.
        default:
            return;
        }
    }
    switch (stroke.focusKey) {
    case FocusKey::Tab:
        input.QueueKeyDown(KeyCode::Tab, shift);
        return;
    case FocusKey::ShiftTab:
        // Shift is part of this key's name, so `key shift+tab` and `key tab shift` queue the same
        // press.
        input.QueueKeyDown(KeyCode::Tab, KeyModifiers::Shift);
        return;
    case FocusKey::Up:
        input.QueueKeyDown(KeyCode::UpArrow, shift);
        return;
    case FocusKey::Down:
        input.QueueKeyDown(KeyCode::DownArrow, shift);
        return;
    case FocusKey::Space:
        input.QueueKeyDown(KeyCode::Space, shift);
        return;
    case FocusKey::None:
        return;
    }
}

// Looks at the first character only, to decide whether a word is meant as a count. Words such as
// "-3" or "5x" thus go to the number reader instead of being treated as modifiers. The cast is
// needed because isdigit is undefined for negative char values.
bool IsCount(std::string_view word)
{
    return !word.empty() && (std::isdigit(static_cast<unsigned char>(word.front())) != 0 || word.front() == '-');
}

ScriptCommand Key()
{
    return {"key", "key back | key KEY [shift] [word] [COUNT]",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                if (!words.Count(1, 4)) {
                    return std::nullopt;
                }
                // Handled before the tables and without a KeyStroke, so Back is queued even while
                // a text field is active, unlike backspace, which would then edit the text.
                if (words.Is(0, "back")) {
                    if (!words.Count(1, 1, "the back key takes no modifiers")) {
                        return std::nullopt;
                    }
                    return [](ScriptContext& context) {
                        context.GetRuntime().GetInput().QueueKeyDown(KeyCode::Back);
                        return FrameOutcome(context);
                    };
                }
                KeyStroke stroke;
                const auto edit = std::find_if(kEditKeys.begin(), kEditKeys.end(),
                                               [&](const auto& entry) { return entry.first == args[0]; });
                const auto focus = std::find_if(kFocusKeys.begin(), kFocusKeys.end(),
                                                [&](const auto& entry) { return entry.first == args[0]; });
                if (edit != kEditKeys.end()) {
                    stroke.editKey = edit->second;
                } else if (focus != kFocusKeys.end()) {
                    stroke.focusKey = focus->second;
                } else {
                    words.Fail(
                        fmt::format("unknown key '{}' (known: back, tab, shift+tab, up, down, space, left, "
                                    "right, home, end, backspace, delete, enter, select-all, copy, cut, paste)",
                                    args[0].substr(0, 40)));
                    return std::nullopt;
                }
                std::int64_t count = 1;
                for (std::size_t i = 1; i < words.Size(); ++i) {
                    // Only the last word can be a count. For `key left shift 3`, the first pass
                    // sets the shift bit and the second sets count to 3; in `key left 3 shift` the
                    // 3 is checked as a modifier instead.
                    if (i + 1 == words.Size() && IsCount(args[i])) {
                        const auto parsed = words.Integer(i, 1, 100);
                        if (!parsed) {
                            return std::nullopt;
                        }
                        count = *parsed;
                        continue;
                    }
                    const auto choice = words.Choice(i, "a key's modifier", {"shift", "word"});
                    if (!choice) {
                        return std::nullopt;
                    }
                    const int modifier = *choice == 0 ? EditModifier::Shift : EditModifier::Word;
                    if ((stroke.modifiers & modifier) != 0) {
                        words.Fail(fmt::format("'{}' is given twice", args[i]));
                        return std::nullopt;
                    }
                    stroke.modifiers |= modifier;
                }
                // One press a frame, as a person (or a held key) presses them.
                return [stroke, count](ScriptContext& context) {
                    // QueueStroke asks again on each pass whether a field is active, so a press
                    // that changes the focus also changes where the next one goes. With a count of
                    // 3, a false Frame after the first press skips the other two.
                    for (std::int64_t i = 0; i < count; ++i) {
                        QueueStroke(stroke, context.GetRuntime().GetInput());
                        if (!context.Frame()) {
                            return ScriptOutcome{ScriptStatus::Closed, {}};
                        }
                    }
                    return ScriptOutcome::Ok();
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
                    // The clipboard is set when the action runs, so a refusal fails the running
                    // command and not the parsing.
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
                const auto choice =
                    words.Count(1, 1) ? words.Choice(0, "expect-keyboard", {"shown", "hidden"}) : std::nullopt;
                if (!choice) {
                    return std::nullopt;
                }
                return [wantsShown = *choice == 0](ScriptContext& context) {
                    // Reads the state as the frames run so far have left it; it does not wait for
                    // a field to open or close.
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
    // Elements of an initializer list are const, so the loop takes each command by value; that
    // copy is what can be moved into the table.
    for (ScriptCommand command : {Type(), Compose(), Key(), Clipboard(), ExpectKeyboard()}) {
        table.Register(std::move(command));
    }
}

}  // namespace engine
