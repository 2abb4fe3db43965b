// Script commands for the published catalogue:
//   set-catalogue ADDRESS [KEY]   check this catalogue from now on (an http://
//                                 or https:// address, or a path of the run's
//                                 data folder), trusting KEY (hex) when given
//   refresh-catalogue             checks now and waits (bounded) until the check is over
//   expect-catalogue-version N    the published version shown (0: the shipped catalogue)
#pragma once

namespace engine {
class ScriptCommandTable;
}

namespace app::webcatalogue {

void RegisterCatalogueScriptCommands(engine::ScriptCommandTable& table);

}  // namespace app::webcatalogue
