// The command line of the host program: what to run (window or headless, a
// script, the demo tour, a scene), where content, data and the log live, and
// the simulated screen. Parsing is separate from running so it can be
// tested; every value is checked where it is read (format, finite, range).
#pragma once

#include "engine/core/Math.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct HostOptions {
    // Bounds of --size, either side, in pixels.
    static constexpr int kMinSide = 64;
    static constexpr int kMaxSide = 4096;
    // Bounds of --step, in seconds.
    static constexpr double kMinStep = 0.001;
    static constexpr double kMaxStep = 1.0;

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
    // Where the log goes: the state home's folder, or the data folder when
    // --data-dir was given (a run kept in one folder).
    std::filesystem::path stateDir;
    // The package's streaming assets: the folder "StreamingAssets" that the
    // build copies beside the program, else the one in the content folder
    // (always that one when the content folder was given).
    std::filesystem::path streamingAssetsDir;
    double step = 1.0 / 60.0;
    // --scene: a name under the content's Scenes folder, or a scene file.
    std::string scene;
    std::filesystem::path sceneFile;
    // Ads of the stand-in networks: a simulation profile, and a forced test
    // (true) or production (false) mode over the app's settings.
    std::string adsProfile;
    std::optional<bool> adsTestMode;
    // A language tag to start in (--locale); empty when not given.
    std::string locale;
    // The published catalogue's address (--catalogue); empty when not given.
    std::string catalogueUrl;
    // The user's text size (percent) and reduced motion for this run, over
    // what the app stored (--text-scale, --reduce-motion).
    std::optional<int> textScalePercent;
    bool isReducedMotion = false;
};

struct HostOptionsResult {
    HostOptions options;
    // Empty when the command line is good; otherwise one line that names the
    // option and what is wrong with it.
    std::string error;
    bool IsOk() const { return error.empty(); }
};

// Parses the arguments after the program name; `--name value` and
// `--name=value` both work. Content, data and state folders stay empty when
// not given; ResolveFolders fills them in.
HostOptionsResult ParseHostOptions(const std::vector<std::string>& args);

// The usage text printed by --help.
std::string HostUsage();

// Reads one environment variable; null when unset.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Fills in the default folders. Content: the installed content beside the
// binary (../share/addonshelf/content), else the source tree's. Data:
// $XDG_DATA_HOME/addonshelf, else ~/.local/share/addonshelf. Log:
// $XDG_STATE_HOME/addonshelf, else ~/.local/state/addonshelf, or the data
// folder when --data-dir was given. Relative XDG values are ignored, as the
// base-directory rules say.
void ResolveFolders(HostOptions& options, const std::filesystem::path& executable);
void ResolveFolders(HostOptions& options, const std::filesystem::path& executable,
                    const EnvironmentLookup& environment);

}  // namespace engine
