// The command line of the host program: what to run (window or headless, a
// script, the demo tour, a scene), where content and data live, and the
// simulated screen. Parsing is separate from running so it can be tested.
#pragma once

#include "engine/core/Math.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct HostOptions {
    bool isHeadless = false;
    bool isDemo = false;
    bool wantsHelp = false;
    bool wantsVersion = false;
    std::filesystem::path script;
    // Screen pixels; in window mode, the size of the window's drawing area
    // when given (otherwise the reference size scaled to fit the display).
    int width = 1080;
    int height = 1920;
    bool hasSize = false;
    std::optional<Rect> safeArea;
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
    double step = 1.0 / 60.0;
    std::string scene;
    // Ads of the stand-in networks: a simulation profile, and a forced test
    // (true) or production (false) mode over the app's settings.
    std::string adsProfile;
    std::optional<bool> adsTestMode;
    // A language tag to start in (--locale); empty when not given.
    std::string locale;
};

struct HostOptionsResult {
    HostOptions options;
    // Empty when the command line is good.
    std::string error;
    bool IsOk() const { return error.empty(); }
};

// Parses the arguments after the program name. Content and data folders
// stay empty when not given; ResolveFolders fills them in.
HostOptionsResult ParseHostOptions(const std::vector<std::string>& args);

// The usage text printed by --help and after a usage error.
std::string HostUsage();

// Fills in the default content and data folders: the installed content
// beside the binary (../share/addonshelf/content), else the source tree's;
// the data folder under $XDG_DATA_HOME, else ~/.local/share.
void ResolveFolders(HostOptions& options, const std::filesystem::path& executable);

}  // namespace engine
