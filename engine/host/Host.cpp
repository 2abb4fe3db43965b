#include "engine/host/Host.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/data/ResourceCache.h"
#include "engine/data/TypeRegistry.h"
#include "engine/host/GalleryControls.h"
#include "engine/host/HostOptions.h"
#include "engine/host/HostPlatform.h"
#include "engine/host/SceneLoader.h"
#include "engine/host/ScriptCommands.h"
#include "engine/host/ScriptRunner.h"
#include "engine/host/sdl/SdlAudioBackend.h"
#include "engine/host/sdl/SdlFontBackend.h"
#include "engine/host/sdl/SdlImageDecoder.h"
#include "engine/localization/Localization.h"
#include "engine/localization/LocalizationTypes.h"
#include "engine/platform/Desktop.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SystemDesktop.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontBackend.h"
#include "engine/ui/ImageDecoder.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystems.h"

#include <fmt/format.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace engine {
namespace {

// Every scene has its own tour: content/Scripts/<scene>Tour.script.
constexpr const char* kTourSuffix = "Tour.script";
// Labels without a font of their own use this one (Debian's fonts-dejavu-core).
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Pictures decode and text renders through SDL in every mode (headless
// screenshots show real text); both go back to their stand-ins at the end.
class MediaBackends {
public:
    MediaBackends()
    {
        ImageDecoder::Install(std::make_unique<SdlImageDecoder>());
        FontBackend::Install(std::make_unique<SdlFontBackend>());
        Font::SetDefault(Font::FromFile(kDefaultFont, kDefaultBoldFont));
    }
    ~MediaBackends()
    {
        Font::SetDefault(nullptr);
        FontBackend::Install(nullptr);
        ImageDecoder::Install(nullptr);
    }
    MediaBackends(const MediaBackends&) = delete;
    MediaBackends& operator=(const MediaBackends&) = delete;
};

std::filesystem::path ExecutablePath()
{
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : path;
}

constexpr const char* kLogFileName = "addonshelf.log";

// The first line of each run in the log file: what ran, with what, as which
// process.
std::string RunHeader(const HostHooks& hooks, const std::vector<std::string>& args)
{
    std::string options;
    for (const std::string& arg : args) {
        const bool isPlain = !arg.empty() && arg.find_first_of(" \t'\"\\") == std::string::npos;
        options += options.empty() ? "" : " ";
        options += isPlain ? arg : fmt::format("'{}'", arg);
    }
    return fmt::format("{} {} started, pid {}, options: {}", hooks.programName, hooks.version,
                       static_cast<long>(::getpid()), options.empty() ? "(none)" : options);
}

// Keeps the log sinks of one run and removes them at the end.
class LogSetup {
public:
    LogSetup(const std::filesystem::path& stateDir, const std::string& header)
        : _file(std::make_shared<RotatingFileLogSink>(stateDir / kLogFileName))
    {
        // Into the file only: the terminal does not need it. No other
        // thread logs yet.
        _file->Write({LogLevel::Information, header});
        Log::AddSink(_stderr);
        Log::AddSink(_file);
        Log::AddSink(_memory);
    }
    ~LogSetup()
    {
        Log::RemoveSink(_memory);
        Log::RemoveSink(_file);
        Log::RemoveSink(_stderr);
    }
    LogSetup(const LogSetup&) = delete;
    LogSetup& operator=(const LogSetup&) = delete;

    const std::shared_ptr<MemoryLogSink>& Memory() const { return _memory; }
    bool HasFile() const { return _file->IsOpen(); }

private:
    std::shared_ptr<StderrLogSink> _stderr = std::make_shared<StderrLogSink>();
    std::shared_ptr<RotatingFileLogSink> _file;
    std::shared_ptr<MemoryLogSink> _memory = std::make_shared<MemoryLogSink>();
};

class Host {
public:
    Host(HostOptions options, const HostHooks& hooks) : _options(std::move(options)), _hooks(hooks) {}

    int Run(const std::string& header)
    {
        std::error_code ec;
        std::filesystem::create_directories(_options.dataDir, ec);
        LogSetup logs(_options.stateDir, header);
        if (!logs.HasFile()) {
            Log::ErrorFormat("cannot open the log file in {}", _options.stateDir.string());
        }
        const int status = RunLogged(logs);
        if (status != 0) {
            NoteContentNewerThanProgram();
        }
        return status;
    }

private:
    int RunLogged(const LogSetup& logs)
    {
        std::error_code ec;
        Paths::SetPersistentDataPath(_options.dataDir);
        Paths::SetStreamingAssetsPath(_options.streamingAssetsDir);
        RegisterEngineTypes();
        RegisterUiTypes();
        RegisterHostTypes();
        RegisterLocalizationTypes();
        RegisterAudioAssetLoaders();
        if (_hooks.registerTypes) {
            _hooks.registerTypes();
        }
        if (_hooks.onOptions) {
            _hooks.onOptions(_options);
        }
        if (!OpenPlatform()) {
            return 2;
        }
        // Programs, URLs and the clipboard reach the user's desktop only from
        // a window; headless runs record them.
        if (_platform->IsWindowed()) {
            Desktop::Install(std::make_unique<SystemDesktop>());
        }
        struct DesktopScope {
            ~DesktopScope() { Desktop::Install(nullptr); }
        } desktopScope;
        if (_options.safeArea) {
            // The safe area lies on the portrait screen, which may be
            // narrower than a landscape --size.
            const Rect& given = *_options.safeArea;
            const float right = std::min(given.x + given.width, static_cast<float>(Screen::Width()));
            const float top = std::min(given.y + given.height, static_cast<float>(Screen::Height()));
            const Rect area{given.x, given.y, std::max(0.0f, right - given.x), std::max(0.0f, top - given.y)};
            if (area.width != given.width || area.height != given.height) {
                Log::InfoFormat("the safe area is cut to the {}x{} screen", Screen::Width(), Screen::Height());
            }
            Screen::SetSafeArea(area);
        } else {
            Screen::ResetSafeArea();
        }

        // Sound plays through the device in a window, which opens beside the
        // first frames instead of before them; headless runs record plays
        // instead, so scripts are silent and repeatable.
        Audio::SetDeviceOpener(&SdlAudioBackend::OpenDevice);
        Audio::Start(_platform->IsWindowed() ? AudioOutput::DeviceInBackground : AudioOutput::None);
        struct AudioScope {
            ~AudioScope() { Audio::Shutdown(); }
        } audioScope;

        RuntimeOptions runtimeOptions;
        runtimeOptions.clock = _platform->IsWindowed() ? ClockMode::Real : ClockMode::Simulated;
        runtimeOptions.step = _options.step;
        Runtime runtime(runtimeOptions);
        InstallUiSystems(runtime);
        MediaBackends media;
        ResourceCache resources(_options.contentDir / "Resources");
        Localization localization({_options.contentDir / "Localization", _options.dataDir, _options.locale,
                                   Localization::DesktopLanguages()});
        localization.Initialize();
        if (_hooks.onRuntimeReady) {
            _hooks.onRuntimeReady(runtime);
        }
        std::string error;
        std::string scene;
        if (!_options.sceneFile.empty()) {
            scene = _options.sceneFile.stem().string();
            if (!SceneLoader::LoadFile(_options.sceneFile, error)) {
                Log::Error(error);
                return 2;
            }
            Log::InfoFormat("running scene '{}' from {}", scene, _options.sceneFile.string());
        } else {
            scene = _options.scene.empty() ? _hooks.defaultScene : _options.scene;
            if (!SceneLoader::Load(scene, _options.contentDir, error)) {
                Log::Error(error);
                return 2;
            }
            Log::InfoFormat("running scene '{}' from {}", scene, _options.contentDir.string());
        }

        if (!_options.script.empty()) {
            return RunScript(runtime, logs, _options.script);
        }
        if (_options.isDemo || !_platform->IsWindowed()) {
            const std::filesystem::path tour = _options.contentDir / "Scripts" / (scene + kTourSuffix);
            if (!std::filesystem::is_regular_file(tour, ec)) {
                Log::ErrorFormat("the scene '{}' has no tour ({} does not exist); give a script with --script", scene,
                                 tour.string());
                return 2;
            }
            return RunScript(runtime, logs, tour);
        }
        while (Frame(runtime)) {
        }
        return 0;
    }

    // A program built before its content last changed meets fields, types
    // and commands it does not know, and says only that. After a failed run
    // this names the first content file newer than the program, so that the
    // remedy (a rebuild) is on screen too.
    void NoteContentNewerThanProgram() const
    {
        constexpr std::size_t kMostEntries = 100000;
        const std::filesystem::path program = ExecutablePath();
        std::error_code ec;
        const auto built = std::filesystem::last_write_time(program, ec);
        if (ec) {
            return;
        }
        std::filesystem::recursive_directory_iterator it(
            _options.contentDir, std::filesystem::directory_options::skip_permission_denied, ec);
        for (std::size_t seen = 0; !ec && it != std::filesystem::recursive_directory_iterator() && seen < kMostEntries;
             it.increment(ec), ++seen) {
            std::error_code fileError;
            if (!it->is_regular_file(fileError) || it->last_write_time(fileError) <= built || fileError) {
                continue;
            }
            Log::InfoFormat(
                "{} changed after this program ({}) was built: if the errors above name a field, type or "
                "command it does not know, the program is older than its content; rebuild it "
                "(scripts/run builds before it runs)",
                it->path().string(), program.string());
            return;
        }
    }

    bool OpenPlatform()
    {
        PlatformOptions platformOptions;
        platformOptions.width = _options.width;
        platformOptions.height = _options.height;
        platformOptions.hasSize = _options.hasSize;
        platformOptions.screenshotDir = _options.dataDir / "screenshots";
        if (!_options.isHeadless) {
            WindowError windowError;
            _platform = CreateSdlWindowHost(platformOptions, windowError);
            if (_platform == nullptr && !windowError.isNoDisplay) {
                Log::ErrorFormat("cannot open the window: {}", windowError.message);
                return false;
            }
            if (_platform == nullptr) {
                // Without a display the program still does something useful.
                Log::InfoFormat("no display ({}); running headless {}", windowError.message,
                                _options.script.empty() ? "with the scene's tour" : "with the script");
                _options.isHeadless = true;
                _options.isDemo = _options.script.empty();
            }
        }
        if (_platform == nullptr) {
            std::string error;
            _platform = CreateHeadlessHost(platformOptions, error);
            if (_platform == nullptr) {
                Log::Error(error);
                return false;
            }
        }
        return true;
    }

    bool Frame(Runtime& runtime)
    {
        if (!_platform->PumpEvents(runtime)) {
            return false;
        }
        runtime.Frame();
        _platform->Present();
        // The app may ask to end (its exit page, say) during any frame.
        return !runtime.IsQuitRequested();
    }

    int RunScript(Runtime& runtime, const LogSetup& logs, const std::filesystem::path& file)
    {
        ScriptCommandTable commands = ScriptCommandTable::WithBuiltins();
        if (_hooks.registerCommands) {
            _hooks.registerCommands(commands);
        }
        ScriptRunner runner(commands);
        if (!runner.LoadFile(file)) {
            Log::Error(runner.Message());
            return static_cast<int>(ScriptResult::ScriptError);
        }
        ScriptContext context(runtime, logs.Memory());
        context.SetFrameFunction([&] { return Frame(runtime); });
        context.SetScreenshotFunction([this](const std::filesystem::path& path, std::string& error) {
            return _platform->SaveScreenshot(path, error);
        });
        context.SetReadScreenFunction(
            [this](ScreenPixels& pixels, std::string& error) { return _platform->ReadScreen(pixels, error); });
        context.SetDeviceInputFunction(
            [this](const DeviceInput& input, std::string& error) { return _platform->SendDeviceInput(input, error); });
        // What a script writes stays in the data folder, wherever the script
        // itself lives (the content folder, a checkout).
        std::error_code ec;
        const std::filesystem::path dataDir = std::filesystem::absolute(_options.dataDir, ec);
        context.SetBaseFolder(dataDir);
        context.SetScreenshotFolder(dataDir / "screenshots");
        const ScriptResult result = runner.Run(context);
        if (result != ScriptResult::Passed) {
            Log::Error(runner.Message());
        }
        return static_cast<int>(result);
    }

    HostOptions _options;
    const HostHooks& _hooks;
    std::unique_ptr<HostPlatform> _platform;
};

}  // namespace

int RunHost(const std::vector<std::string>& args, const HostHooks& hooks)
{
    HostOptionsResult parsed = ParseHostOptions(args);
    if (!parsed.IsOk()) {
        const std::string line = fmt::format("{} (see '{} --help')", parsed.error, hooks.programName);
        std::fprintf(stderr, "%s: %s\n", hooks.programName.c_str(), line.c_str());
        // The log keeps the mistake too, in the folder the options so far
        // point at.
        ResolveFolders(parsed.options, ExecutablePath());
        RotatingFileLogSink file(parsed.options.stateDir / kLogFileName);
        file.Write({LogLevel::Information, RunHeader(hooks, args)});
        file.Write({LogLevel::Error, line});
        return 2;
    }
    if (parsed.options.wantsHelp) {
        std::fputs(HostUsage().c_str(), stdout);
        return 0;
    }
    if (parsed.options.wantsVersion) {
        std::printf("%s %s\n", hooks.programName.c_str(), hooks.version.c_str());
        return 0;
    }
    ResolveFolders(parsed.options, ExecutablePath());
    // The data folder holds every store and the screenshots: a run without
    // one (a file of that name, a folder that cannot be made or written, as
    // on a read-only file system) stops here with one line rather than
    // running on and failing at every write.
    {
        std::error_code ec;
        const std::filesystem::path& dataDir = parsed.options.dataDir;
        std::filesystem::create_directories(dataDir, ec);
        const bool isFolder = std::filesystem::is_directory(dataDir);
        const std::string notWritable = isFolder ? FileSystem::CheckWritableFolder(dataDir) : std::string();
        if (!isFolder || !notWritable.empty()) {
            const std::string reason = !notWritable.empty() ? notWritable
                                       : ec                 ? ec.message()
                                                            : std::string("not a folder");
            std::fprintf(stderr, "%s: the data folder %s cannot be used: %s\n", hooks.programName.c_str(),
                         dataDir.string().c_str(), reason.c_str());
            return 2;
        }
    }
    if (hooks.checkOptions) {
        if (std::string error = hooks.checkOptions(parsed.options); !error.empty()) {
            std::fprintf(stderr, "%s: %s\n", hooks.programName.c_str(), error.c_str());
            RotatingFileLogSink file(parsed.options.stateDir / kLogFileName);
            file.Write({LogLevel::Information, RunHeader(hooks, args)});
            file.Write({LogLevel::Error, error});
            return 2;
        }
    }
    Host host(std::move(parsed.options), hooks);
    return host.Run(RunHeader(hooks, args));
}

}  // namespace engine
