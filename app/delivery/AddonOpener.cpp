/*
 * Checks that the file exists, passes its path to the Android side and turns the outcome, returned
 * or thrown, into one result.
 */
#include "app/delivery/AddonOpener.h"

#include "app/delivery/AndroidContentOpenerWrapper.h"
#include "engine/core/Log.h"
#include "engine/platform/JavaBridge.h"

#include <filesystem>
#include <string_view>

namespace app {
namespace {
constexpr std::string_view kNoHandler = "ActivityNotFoundException";
}

OpenAddonResult AddonOpener::OpenAddon(const std::string& pathToAddon)
{
    try {
        std::error_code ec;
        // With an error code, exists does not throw; a path that cannot be examined counts as
        // absent and gives Deleted.
        if (pathToAddon.empty() || !std::filesystem::exists(pathToAddon, ec)) {
            return OpenAddonResult::Deleted;
        }
        engine::Log::Info("Open and " + pathToAddon);
        AndroidContentOpenerWrapper::OpenContent(pathToAddon);
        return OpenAddonResult::Success;
    } catch (const engine::JavaException& error) {
        // This case is recognised only by the exception's name inside the message text; other Java
        // failures are logged and end as Unknown.
        if (std::string_view(error.what()).find(kNoHandler) != std::string_view::npos) {
            return OpenAddonResult::NotInstalled;
        }
        engine::Log::Exception(error);
        return OpenAddonResult::Unknown;
    } catch (const engine::PlatformNotSupported&) {
        return OpenAddonResult::NotSuported;
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
        return OpenAddonResult::Unknown;
    } catch (...) {
        engine::Log::Exception(std::current_exception());
        return OpenAddonResult::Unknown;
    }
}

}  // namespace app
