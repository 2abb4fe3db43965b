// Script commands for the user's settings and the layout they change:
//   expect-fits [layout] [top|TARGET]
//                                the top page passes the layout audit; or what
//                                holds the focus (a dialog, an ad, a form), or
//                                what TARGET names
//                                (app/ui/LayoutAudit.h): nothing cut, nothing
//                                overlapping, and the screen not too narrow for
//                                legible text (with `layout`: the layout alone)
//   expect-screen legible|narrow the screen is wide enough for legible body
//                                text, or narrower than the layout is made for
//                                (what the audit says then is logged)
//   text-size PERCENT            stores a text size, as the settings page does
//   expect-requests MARK...      every ad request since the last
//                                expect-requests (both networks made some)
//                                carries exactly these marks: npa (not
//                                personalised), child (child-directed), or
//                                none
#pragma once

namespace engine {
class ScriptCommandTable;
}

namespace app::settings {

void RegisterSettingsScriptCommands(engine::ScriptCommandTable& table);

}  // namespace app::settings
