#include "app/delivery/DeliveryScriptCommands.h"

#include "app/delivery/FileLoader.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/host/ScriptArgReader.h"
#include "engine/host/ScriptCommands.h"
#include "engine/platform/Paths.h"

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

using Args = std::vector<std::string>;
using engine::ScriptAction;
using engine::ScriptCommand;
using engine::ScriptContext;
using engine::ScriptOutcome;

// Copies the mod file of a key from the package into the save folder with a
// fresh file loader, running frames until the load ends, and expects its
// status (Success when none is given). A success also needs the file in
// place with the size of the package's copy.
ScriptCommand LoadMod()
{
    return {
        "load-mod", "load-mod KEY [STATUS]", [](const Args& args, std::string& error) -> std::optional<ScriptAction> {
            engine::ScriptArgReader words(args, error);
            if (!words.Count(1, 2, "load-mod takes a file key and, optionally, the status it ends with")) {
                return std::nullopt;
            }
            LoadStatus wanted = LoadStatus::Success;
            if (words.Size() == 2) {
                const auto status = words.Enum<LoadStatus>(1, "a load status");
                if (!status) {
                    return std::nullopt;
                }
                wanted = *status;
            }
            return [key = args[0], wanted](ScriptContext& context) {
                FileLoader loader(key);
                auto task = loader.Load();
                int frames = 0;
                // Bounded: a load that never ends fails the script.
                while (!task.IsDone() && frames < 100000) {
                    if (!context.Frame()) {
                        return ScriptOutcome{engine::ScriptStatus::Closed, "closed while a mod loaded"};
                    }
                    ++frames;
                    // Headless frames take no time at all: wait for the
                    // transfer worker to hand something over (at most a
                    // moment, as a display's frame).
                    context.WaitForHandOver(std::chrono::milliseconds(1));
                }
                if (!task.IsDone()) {
                    return ScriptOutcome::Fail(fmt::format("loading '{}' did not end", key));
                }
                const LoadStatus status = task.Result();
                if (status != wanted) {
                    return ScriptOutcome::Fail(fmt::format("loading '{}' ended with {}, not {}", key,
                                                           engine::EnumName(status), engine::EnumName(wanted)));
                }
                if (status == LoadStatus::Success) {
                    std::error_code ec;
                    const auto stored = std::filesystem::file_size(loader.PathToFile(), ec);
                    const auto packaged = std::filesystem::file_size(engine::Paths::StreamingAssetsPath() / key, ec);
                    if (ec || stored != packaged) {
                        return ScriptOutcome::Fail(fmt::format("'{}' is not stored whole", loader.PathToFile()));
                    }
                }
                engine::Log::InfoFormat("load-mod {}: {} after {} frames", key, engine::EnumName(status), frames);
                return ScriptOutcome::Ok();
            };
        }};
}

}  // namespace

void RegisterDeliveryScriptCommands(engine::ScriptCommandTable& table)
{
    table.Register(LoadMod());
}

}  // namespace app
