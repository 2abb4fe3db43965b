// com.lumequay.vornel.hostplugin.ContentOpener of the app's Android side,
// on the desktop. Its static OpenContent(activity, path) hands the file to
// the host game: the configured command (the setting "hostGameCommand", a
// list of words; by default the desktop's opener) is started directly with
// the absolute path as its last argument, never through a shell, and not
// waited for. When the command does not exist, the call fails with
// android.content.ActivityNotFoundException, as Android does when no app
// handles the file. An empty command says that nothing on the device opens
// files of other apps: the call fails as not supported.
#pragma once

#include "engine/platform/JavaBridge.h"

#include <string>
#include <vector>

namespace sdk::android {

class ContentOpener {
public:
    static constexpr const char* kClassName = "com.lumequay.vornel.hostplugin.ContentOpener";
    static constexpr const char* kCommandSetting = "hostGameCommand";
    static constexpr const char* kDefaultCommand = "xdg-open";

    static void Register();

    // The command the host game is started with, before the path.
    static std::vector<std::string> Command();
    // The paths handed to the host game so far (tests and scripts).
    static const std::vector<std::string>& OpenedPaths();
    static void ResetRecord();

private:
    static engine::JavaValue OpenContent(const engine::JavaArgs& args);
};

}  // namespace sdk::android
