// Script commands of the app for the end-to-end tests: the page stack and
// the click sounds.
//   expect-page TYPE            the top page's type, by name
//   expect-stack TYPE,TYPE,...  the whole stack, bottom first (no words: empty)
//   expect-clicks N             click sounds played since start
// and those of PlatformScriptCommands.h and of app/ads/AdsScriptCommands.h.
#pragma once

namespace engine {
class ScriptCommandTable;
}

namespace app {

void RegisterAppScriptCommands(engine::ScriptCommandTable& table);

}  // namespace app
