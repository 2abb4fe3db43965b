// Script commands for keyboard focus and the accessibility tree:
//   expect-focus TARGET|none        the control with focus is TARGET (or none has it)
//   expect-focus-name "NAME"        the control with focus has that accessible name
//   a11y-dump FILE                  the accessibility tree of the top scope as JSON
//                                   (with the statuses outside it, such as a notice)
//   expect-a11y TARGET ROLE "NAME" [STATE...]
//                                   TARGET is a node of the top scope's tree with
//                                   that role (button, toggle, text, image, list,
//                                   item, slider, status) and name; STATE words: on,
//                                   off, enabled, disabled, selected, unselected, focused
// Keys are pressed with the built-in `key` command.
#pragma once

namespace engine {

class ScriptCommandTable;

void RegisterFocusScriptCommands(ScriptCommandTable& table);

}  // namespace engine
