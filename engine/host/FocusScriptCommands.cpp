/*
 * Builds script commands that check keyboard focus and the accessibility tree. Each builder
 * returns a command's name, its usage text and a parse function, which checks the words and hands
 * back an action, or nullopt when they do not fit. The action looks at the scene only when it is
 * called, so objects are found and the tree is built at that moment and not during parsing. A
 * failed expectation returns text that describes what was found.
 */
#include "engine/host/FocusScriptCommands.h"

#include "engine/core/GameObject.h"
#include "engine/host/ScriptArgReader.h"
#include "engine/host/ScriptCommands.h"
#include "engine/ui/AccessibilityTree.h"
#include "engine/ui/FocusNavigator.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

using Args = std::vector<std::string>;

// Finds the focused object's accessible name by walking a newly built tree of the top scope. The
// result is empty when nothing has focus, when the object has no node in that tree, or when its
// name is empty, so a caller that must tell these apart asks FocusedObject itself.
std::string NameOfFocus()
{
    GameObject* focused = FocusNavigator::FocusedObject();
    if (focused == nullptr) {
        return {};
    }
    std::string name;
    AccessibilityTree::ForEach(AccessibilityTree::BuildTop(), [&](const AccessibleNode& node) {
        if (node.object.Get() == focused) {
            name = node.name;
        }
    });
    return name;
}

// Words the focus for failure messages, such as 'Menu/Play' ("Play") has focus. The double quotes
// are empty when the focused object has no node in the top scope's tree.
std::string DescribeFocus()
{
    const GameObject* focused = FocusNavigator::FocusedObject();
    return focused != nullptr ? fmt::format("'{}' (\"{}\") has focus", focused->Path(), NameOfFocus())
                              : std::string("nothing has focus");
}

ScriptCommand ExpectFocus()
{
    return {"expect-focus", "expect-focus TARGET|none",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                if (!words.Count(1, 1)) {
                    return std::nullopt;
                }
                // Tested before Target, so that this word is not read as a target.
                if (words.Is(0, "none")) {
                    return [](ScriptContext&) {
                        return FocusNavigator::FocusedObject() == nullptr ? ScriptOutcome::Ok()
                                                                          : ScriptOutcome::Fail(DescribeFocus());
                    };
                }
                auto target = words.Target(0);
                if (!target) {
                    return std::nullopt;
                }
                // Captures a copy, since args and error are references that belong to the parse
                // call.
                return [target = *target](ScriptContext& context) {
                    GameObject* object = context.Find(target);
                    // Without this test a missing target would equal a null focus, and the
                    // expectation would pass.
                    if (object == nullptr) {
                        return ScriptOutcome::Fail(DescribeTarget(context, target));
                    }
                    if (FocusNavigator::FocusedObject() != object) {
                        return ScriptOutcome::Fail(fmt::format("{}, not '{}'", DescribeFocus(), object->Path()));
                    }
                    return ScriptOutcome::Ok();
                };
            }};
}

ScriptCommand ExpectFocusName()
{
    return {"expect-focus-name", "expect-focus-name \"NAME\"",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                auto name = words.Count(1, 1) ? words.Text(0) : std::nullopt;
                if (!name) {
                    return std::nullopt;
                }
                return [name = *name](ScriptContext&) {
                    // NameOfFocus is also empty without focus, so the null test keeps an expected
                    // "" from passing when nothing has focus.
                    if (FocusNavigator::FocusedObject() == nullptr || NameOfFocus() != name) {
                        return ScriptOutcome::Fail(fmt::format("{}, not \"{}\"", DescribeFocus(), name));
                    }
                    return ScriptOutcome::Ok();
                };
            }};
}

ScriptCommand A11yDump()
{
    return {"a11y-dump", "a11y-dump FILE", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                auto file = ScriptOutputFile(args, error);
                if (!file) {
                    return std::nullopt;
                }
                return [file = *file](ScriptContext& context) {
                    return WriteScriptOutputFile(
                        context, file, AccessibilityTree::ToJson(AccessibilityTree::BuildTop()).dump(2) + '\n');
                };
            }};
}

// The states a script asked for. An unset optional means the state was not mentioned and is not
// compared; isFocused is a plain bool because there is no word for its opposite.
struct StateWanted {
    std::optional<bool> isOn;
    std::optional<bool> isDisabled;
    std::optional<bool> isSelected;
    bool isFocused = false;
};

// Reads the state words from the given index to the end. The last word of a pair wins, so "on off"
// wants off, and no words at all leave every state unasked.
std::optional<StateWanted> ParseStates(const Args& args, std::size_t from, std::string& error)
{
    StateWanted wanted;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "on" || word == "off") {
            wanted.isOn = word == "on";
        } else if (word == "enabled" || word == "disabled") {
            wanted.isDisabled = word == "disabled";
        } else if (word == "selected" || word == "unselected") {
            wanted.isSelected = word == "selected";
        } else if (word == "focused") {
            wanted.isFocused = true;
        } else {
            error = fmt::format(
                "unknown state '{}' (known: on, off, enabled, disabled, selected, unselected, "
                "focused)",
                word.substr(0, 40));
            return std::nullopt;
        }
    }
    return wanted;
}

// Lists on or off only for a node that has such a state, and selected or focused only when true,
// as in toggle "Sound" (enabled, off).
std::string DescribeNode(const AccessibleNode& node)
{
    std::string states = node.state.isDisabled ? "disabled" : "enabled";
    if (node.state.isOn) {
        states += *node.state.isOn ? ", on" : ", off";
    }
    if (node.state.isSelected) {
        states += ", selected";
    }
    if (node.isFocused) {
        states += ", focused";
    }
    return fmt::format("{} \"{}\" ({})", RoleWord(node.role), node.name, states);
}

ScriptCommand ExpectA11y()
{
    return {"expect-a11y", "expect-a11y TARGET ROLE \"NAME\" [STATE...]",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                // Three fixed words plus at most four states: one from each pair, and focused.
                auto target = words.Count(3, 7) ? words.Target(0) : std::nullopt;
                const auto roleIndex = words.Choice(
                    1, "expect-a11y", {"button", "toggle", "text", "image", "list", "item", "slider", "status"});
                auto name = words.Text(2);
                if (!target || !roleIndex || !name) {
                    return std::nullopt;
                }
                // Choice only checks the word; the role value comes from here, so a new role must
                // be known to both.
                const auto role = RoleFromWord(words.Word(1));
                auto states = ParseStates(args, 3, error);
                if (!states || !role) {
                    return std::nullopt;
                }
                return [target = *target, role = *role, name = *name, states = *states](ScriptContext& context) {
                    GameObject* object = context.Find(target);
                    if (object == nullptr) {
                        return ScriptOutcome::Fail(DescribeTarget(context, target));
                    }
                    std::optional<AccessibleNode> found;
                    AccessibilityTree::ForEach(AccessibilityTree::BuildTop(), [&](const AccessibleNode& node) {
                        if (node.object.Get() == object) {
                            found = node;
                        }
                    });
                    if (!found) {
                        return ScriptOutcome::Fail(
                            fmt::format("'{}' is not in the accessibility tree of the top scope", object->Path()));
                    }
                    const AccessibleNode& node = *found;
                    // isOn compares two optionals, so a node without an on/off state matches
                    // neither on nor off. The other states compare plain values.
                    const bool matches = node.role == role && node.name == name &&
                                         (!states.isOn || node.state.isOn == states.isOn) &&
                                         (!states.isDisabled || node.state.isDisabled == *states.isDisabled) &&
                                         (!states.isSelected || node.state.isSelected == *states.isSelected) &&
                                         (!states.isFocused || node.isFocused);
                    if (!matches) {
                        return ScriptOutcome::Fail(fmt::format("'{}' is {}", object->Path(), DescribeNode(node)));
                    }
                    return ScriptOutcome::Ok();
                };
            }};
}

}  // namespace

void RegisterFocusScriptCommands(ScriptCommandTable& table)
{
    // The elements of the braced list are const, so each command is copied out of it and the copy
    // is handed over by move.
    for (ScriptCommand command : {ExpectFocus(), ExpectFocusName(), A11yDump(), ExpectA11y()}) {
        table.Register(std::move(command));
    }
}

}  // namespace engine
