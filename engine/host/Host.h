// The host program: reads the command line, sets up logging, the type
// registry, the platform (window or headless), the runtime and the scene,
// then runs a script, the demo tour, or the interactive loop. The program's
// main() only hands over its arguments and the app's hooks.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Runtime;
struct HostOptions;
class ScriptCommandTable;

struct HostHooks {
    std::string programName = "addonshelf";
    std::string version = "0.1.0";
    // The scene run when --scene is not given.
    std::string defaultScene = "Gallery";
    // Registers the app's component and asset types.
    std::function<void()> registerTypes;
    // Adds the app's script commands.
    std::function<void(ScriptCommandTable&)> registerCommands;
    // Hands the app the parsed command line, after its types are registered.
    std::function<void(const HostOptions&)> onOptions;
    // Checks the parsed command line against the app's own data once the
    // folders are known: empty when it is good, else one line naming what is
    // wrong; the program then stops as for a bad option (status 2).
    std::function<std::string(const HostOptions&)> checkOptions;
    // Runs once the runtime exists, before the scene loads.
    std::function<void(Runtime&)> onRuntimeReady;
};

// Returns the process exit status: 0 on success, 1 when a script's
// expectation failed, 2 for a usage, script or start-up error.
int RunHost(const std::vector<std::string>& args, const HostHooks& hooks);

}  // namespace engine
