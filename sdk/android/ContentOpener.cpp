/*
 * Registers the opener class with the bridge and carries out its one static method. OpenContent
 * checks its arguments, takes the command from Command, adds the path and launches it, then turns
 * the outcome into a return or a Java exception. The paths that were launched stay in a record
 * shared by the whole process until ResetRecord.
 */
#include "sdk/android/ContentOpener.h"

#include "engine/platform/Desktop.h"
#include "engine/platform/Settings.h"
#include "sdk/android/Activity.h"

#include <fmt/format.h>

#include <filesystem>

namespace sdk::android {
namespace {
std::vector<std::string>& Record()
{
    static std::vector<std::string> record;
    return record;
}
}  // namespace

void ContentOpener::Register()
{
    engine::JavaClassDefinition definition;
    definition.name = kClassName;
    definition.staticMethods["OpenContent"] = &ContentOpener::OpenContent;
    engine::JavaBridge::RegisterClass(std::move(definition));
}

std::vector<std::string> ContentOpener::Command()
{
    // A setting that is present but empty is returned as an empty list, which OpenContent refuses;
    // only a missing setting falls back to the default.
    if (auto command = engine::Settings::StringList(kCommandSetting)) {
        return *command;
    }
    return {kDefaultCommand};
}

const std::vector<std::string>& ContentOpener::OpenedPaths()
{
    return Record();
}

void ContentOpener::ResetRecord()
{
    Record().clear();
}

engine::JavaValue ContentOpener::OpenContent(const engine::JavaArgs& args)
{
    if (args.size() != 2) {
        throw engine::JavaException("java.lang.NoSuchMethodError",
                                    fmt::format("no method OpenContent with {} arguments", args.size()));
    }
    if (args[0].AsObject().As<Activity>() == nullptr) {
        throw engine::JavaException("java.lang.NullPointerException", "OpenContent needs the current activity");
    }
    const std::string path = args[1].AsString();
    // A relative path such as "notes.txt" is refused here, before any command is looked up.
    if (path.empty() || !std::filesystem::path(path).is_absolute()) {
        throw engine::JavaException("java.lang.IllegalArgumentException",
                                    fmt::format("'{}' is not an absolute file path", path));
    }
    std::vector<std::string> argv = Command();
    if (argv.empty()) {
        // The desktop was told that nothing on it opens files of other apps.
        throw engine::PlatformNotSupported("this device does not open files in other apps");
    }
    // The path is an argument of its own, so spaces in it need no quoting.
    argv.push_back(path);
    const engine::LaunchResult result = engine::Desktop::Launch(argv);
    switch (result.outcome) {
    case engine::LaunchOutcome::Started:
        // Only a launch that started is recorded; every other outcome throws and leaves the record
        // as it was.
        Record().push_back(path);
        return {};
    case engine::LaunchOutcome::NotFound:
        throw engine::JavaException(
            "android.content.ActivityNotFoundException",
            fmt::format("No Activity found to handle Intent {{ act=android.intent.action.VIEW dat=file://{} }} ({})",
                        path, result.message));
    case engine::LaunchOutcome::Failed:
        // Leaves the switch for the IOException below, which carries the launcher's message.
        break;
    }
    throw engine::JavaException("java.io.IOException", result.message);
}

}  // namespace sdk::android
