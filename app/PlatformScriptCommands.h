// Script commands for the platform stand-ins: dialogs, the host game, the
// review service, preferences and the files the app keeps.
//   expect-message "TEXT"       the dialog showing has this text
//   expect-no-message           no dialog shows
//   dismiss-message             closes the dialog showing (as the back key)
//   expect-opened PATH          a file whose path ends with PATH went to the host game
//   expect-file KEY             the save folder holds the mod file KEY
//   expect-pref KEY VALUE       the preference KEY holds VALUE
//   expect-url "URL"            that link was opened
//   expect-clipboard "TEXT"     the clipboard holds TEXT
//   host-game command WORD...   the host game is started with these words
//   host-game not-installed     no host game on the device
//   host-game unsupported       nothing on the device opens files of other apps
//   review fail|succeed         review requests fail or succeed
//   review quota N              the review service shows N more dialogs
//   wait-load [PERCENT]         runs frames until the load-mod page on top ends its load;
//                               with PERCENT, until its read-out shows at least that
//                               while the load still runs (a load that ends first fails)
//   disk-free BYTES|unlimited   every disk has at most BYTES free
#pragma once

namespace engine {
class ScriptCommandTable;
}

namespace app {

void RegisterPlatformScriptCommands(engine::ScriptCommandTable& table);

}  // namespace app
