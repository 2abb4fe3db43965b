// Script commands that send input as a device does, through the platform's
// own event queue (HostPlatform::SendDeviceInput), so that a run in a
// window goes through the same mapping of key and controller events that a
// user's keyboard and game controller go through; a headless run refuses
// them. Each press is followed by its release a frame later, and a frame
// after that the press has been acted on:
//   device-key NAME [shift]      the key as the platform names it ("Tab",
//                                "Return", "Down", "Escape")
//   device-controller connect    plugs in a game controller for the rest of the run
//   device-button NAME           a button of that controller ("a", "b",
//                                "dpdown", "leftshoulder")
// The built-in `key` command queues keys for the engine directly instead.
#pragma once

namespace engine {

class ScriptCommandTable;

void RegisterDeviceScriptCommands(ScriptCommandTable& table);

}  // namespace engine
