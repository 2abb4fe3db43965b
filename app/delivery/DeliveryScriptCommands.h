// Script commands of the delivery: "load-mod KEY [STATUS]" copies the mod
// file of a key from the package into the save folder, as the running
// program would, and expects the status the load ends with.
#pragma once

namespace engine {
class ScriptCommandTable;
}

namespace app {

void RegisterDeliveryScriptCommands(engine::ScriptCommandTable& table);

}  // namespace app
