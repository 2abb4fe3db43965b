// Script commands for the user's settings and the layout they change:
//   expect-fits [top|TARGET]     the top page passes the layout audit; or what
//                                holds the focus (a dialog, an ad, a form), or
//                                what TARGET names
//                                (app/ui/LayoutAudit.h): nothing cut, nothing
//                                overlapping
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
