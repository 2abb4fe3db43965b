// Script commands that type into the focused text field, as the host
// would report a keyboard and an input method:
//   type "TEXT"                       TEXT is typed (committed) in the next frame
//   compose "TEXT" [CURSOR]           the input method composes TEXT (cursor in
//                                     code points; "" ends the composition)
//   key NAME [shift] [word] [COUNT]   a key goes down in the next frame (COUNT
//                                     times, one a frame), as the window host
//                                     sends it: back; tab, shift+tab, up, down,
//                                     space; or an edit key - left right home end
//                                     backspace delete enter select-all copy cut
//                                     paste. A focused text field takes the edit
//                                     keys; otherwise the arrows, Tab, Enter and
//                                     Space move and submit the keyboard focus.
//   clipboard "TEXT"                  the clipboard holds TEXT (for paste)
//   expect-keyboard shown|hidden      a field has asked for the keyboard, or not
#pragma once

namespace engine {

class ScriptCommandTable;

void RegisterTextScriptCommands(ScriptCommandTable& table);

}  // namespace engine
