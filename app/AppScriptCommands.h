// Script commands of the app for the end-to-end tests: the page stack,
// the click sounds, the language and the carousels.
//   expect-page TYPE            the top page's type, by name
//   expect-stack TYPE,TYPE,...  the whole stack, bottom first (no words: empty)
//   expect-clicks N             click sounds played since start
//   expect-locale CODE          the selected locale
//   set-locale CODE             selects an available locale
//   expect-carousel TARGET N    the carousel on TARGET shows item N
// and those of PlatformScriptCommands.h, app/ads/AdsScriptCommands.h,
// app/webcatalogue/CatalogueScriptCommands.h, app/settings/SettingsScriptCommands.h
// and app/mymods/LibraryScriptCommands.h.
#pragma once

namespace engine {
class ScriptCommandTable;
}

namespace app {

void RegisterAppScriptCommands(engine::ScriptCommandTable& table);

}  // namespace app
