// A script: split into lines and every line turned into its action, with
// the built-in and the app's commands.
#include "fuzz/FuzzSupport.h"

#include "app/AppScriptCommands.h"
#include "engine/host/ScriptCommands.h"
#include "engine/host/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Shared();
    static const engine::ScriptCommandTable commands = [] {
        engine::ScriptCommandTable table = engine::ScriptCommandTable::WithBuiltins();
        app::RegisterAppScriptCommands(table);
        return table;
    }();
    engine::ScriptRunner runner(commands);
    runner.LoadText(fuzz::AsText(data, size), "Fuzz.script");
    return 0;
}
