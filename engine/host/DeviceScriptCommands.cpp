/*
 * Defines the script commands that imitate a keyboard and a game controller. Each command has a
 * parsing step that checks its words and returns an action, or nothing when they are wrong. The
 * action runs later against the script context, sending input and then running frames so that the
 * input takes effect. Key and button commands share one press-and-release routine.
 */
#include "engine/host/DeviceScriptCommands.h"

#include "engine/host/HostPlatform.h"
#include "engine/host/ScriptArgReader.h"
#include "engine/host/ScriptCommands.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

using Args = std::vector<std::string>;

// Device names are short; a longer word is no name of a key or a button.
constexpr std::size_t kMaxDeviceName = 40;

// The press, a frame, the release, a frame.
ScriptOutcome PressAndRelease(ScriptContext& context, DeviceInput input)
{
    for (const bool isDown : {true, false}) {
        // The input is a by-value copy, so flipping the flag leaves the caller's action unchanged.
        input.isDown = isDown;
        std::string error;
        // A refused input ends the command with the sender's message; if the press is refused, no
        // release is sent.
        if (!context.SendDeviceInput(input, error)) {
            return ScriptOutcome::Fail(error);
        }
        // A frame that returns false ends the command as Closed rather than as a failure.
        if (!context.Frame()) {
            return {ScriptStatus::Closed, {}};
        }
    }
    return ScriptOutcome::Ok();
}

std::optional<std::string> DeviceName(ScriptArgReader& words, std::size_t index)
{
    auto name = words.Text(index);
    // A missing word passes through as nullopt; only a present word is measured.
    if (name && (name->empty() || name->size() > kMaxDeviceName)) {
        words.Fail("a device name has 1 to 40 characters");
        return std::nullopt;
    }
    return name;
}

ScriptCommand DeviceKey()
{
    return {"device-key", "device-key NAME [shift]",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                // The count is checked first, so word 0 is read only when there is one.
                auto name = words.Count(1, 2) ? DeviceName(words, 0) : std::nullopt;
                if (!name) {
                    return std::nullopt;
                }
                if (args.size() == 2 && !words.Is(1, "shift")) {
                    words.Fail("device-key takes 'shift' after the key's name");
                    return std::nullopt;
                }
                // The last value is the shift flag: "Tab shift" has two words, so it is true. The
                // press state is set later.
                DeviceInput input{DeviceInput::Kind::Key, *name, args.size() == 2};
                // Captures its own copy of the input, since the action must not depend on the
                // parser's words or error string.
                return [input](ScriptContext& context) { return PressAndRelease(context, input); };
            }};
}

ScriptCommand DeviceController()
{
    return {"device-controller", "device-controller connect",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                if (!words.Count(1, 1) || !words.Choice(0, "device-controller", {"connect"})) {
                    return std::nullopt;
                }
                return [](ScriptContext& context) {
                    std::string failure;
                    if (!context.SendDeviceInput({DeviceInput::Kind::ConnectController, {}}, failure)) {
                        return ScriptOutcome::Fail(failure);
                    }
                    // Connecting has no matching release, so one frame is enough.
                    return context.Frame() ? ScriptOutcome::Ok() : ScriptOutcome{ScriptStatus::Closed, {}};
                };
            }};
}

ScriptCommand DeviceButton()
{
    return {"device-button", "device-button NAME",
            [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
                ScriptArgReader words(args, error);
                auto name = words.Count(1, 1) ? DeviceName(words, 0) : std::nullopt;
                if (!name) {
                    return std::nullopt;
                }
                DeviceInput input{DeviceInput::Kind::ControllerButton, *name};
                return [input](ScriptContext& context) { return PressAndRelease(context, input); };
            }};
}

}  // namespace

void RegisterDeviceScriptCommands(ScriptCommandTable& table)
{
    table.Register(DeviceKey());
    table.Register(DeviceController());
    table.Register(DeviceButton());
}

}  // namespace engine
