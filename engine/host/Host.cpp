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
#include "engine/platform/Paths.h"
#include "engine/platform/SystemDesktop.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontBackend.h"
#include "engine/ui/ImageDecoder.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystems.h"

#include <fmt/format.h>

#include <cstdio>
#include <iostream>
#include <memory>

namespace engine {
namespace {

constexpr const char* kDemoTour = "Scripts/DemoTour.script";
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

// Keeps the log sinks of one run and removes them at the end.
class LogSetup {
public:
    explicit LogSetup(const std::filesystem::path& dataDir)
        : _file(std::make_shared<RotatingFileLogSink>(dataDir / "addonshelf.log"))
    {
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

    int Run()
    {
        std::error_code ec;
        std::filesystem::create_directories(_options.dataDir, ec);
        LogSetup logs(_options.dataDir);
        if (!logs.HasFile()) {
            Log::ErrorFormat("cannot open the log file in {}", _options.dataDir.string());
        }
        Paths::SetPersistentDataPath(_options.dataDir);
        Paths::SetStreamingAssetsPath(_options.contentDir / "StreamingAssets");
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
            Screen::SetSafeArea(*_options.safeArea);
        } else {
            Screen::ResetSafeArea();
        }

        // Sound plays through the device in a window; headless runs record
        // plays instead, so scripts are silent and repeatable.
        Audio::SetDeviceOpener(&SdlAudioBackend::OpenDevice);
        Audio::Start(_platform->IsWindowed() ? AudioOutput::Device : AudioOutput::None);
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
        const std::string scene = _options.scene.empty() ? _hooks.defaultScene : _options.scene;
        std::string error;
        if (!SceneLoader::Load(scene, _options.contentDir, error)) {
            std::fprintf(stderr, "%s: %s\n", _hooks.programName.c_str(), error.c_str());
            return 2;
        }
        Log::InfoFormat("running scene '{}' from {}", scene, _options.contentDir.string());

        if (!_options.script.empty()) {
            return RunScript(runtime, logs, _options.script, false);
        }
        if (_options.isDemo || !_platform->IsWindowed()) {
            return RunScript(runtime, logs, _options.contentDir / kDemoTour, true);
        }
        while (Frame(runtime)) {
        }
        return 0;
    }

private:
    bool OpenPlatform()
    {
        PlatformOptions platformOptions;
        platformOptions.width = _options.width;
        platformOptions.height = _options.height;
        platformOptions.hasSize = _options.hasSize;
        platformOptions.screenshotDir = _options.dataDir / "screenshots";
        std::string error;
        if (!_options.isHeadless) {
            _platform = CreateSdlWindowHost(platformOptions, error);
            if (_platform == nullptr) {
                std::fprintf(stderr, "%s: no display (%s); running headless%s\n", _hooks.programName.c_str(),
                             error.c_str(), _options.script.empty() ? " with the demo tour" : "");
                _options.isHeadless = true;
                _options.isDemo = _options.script.empty();
                error.clear();
            }
        }
        if (_platform == nullptr) {
            _platform = CreateHeadlessHost(platformOptions, error);
        }
        if (_platform == nullptr) {
            std::fprintf(stderr, "%s: %s\n", _hooks.programName.c_str(), error.c_str());
            return false;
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

    int RunScript(Runtime& runtime, const LogSetup& logs, const std::filesystem::path& file, bool isTour)
    {
        ScriptCommandTable commands = ScriptCommandTable::WithBuiltins();
        if (_hooks.registerCommands) {
            _hooks.registerCommands(commands);
        }
        ScriptRunner runner(commands);
        if (!runner.LoadFile(file)) {
            std::fprintf(stderr, "%s: %s\n", _hooks.programName.c_str(), runner.Message().c_str());
            return static_cast<int>(ScriptResult::ScriptError);
        }
        ScriptContext context(runtime, logs.Memory());
        context.SetFrameFunction([&] { return Frame(runtime); });
        context.SetScreenshotFunction([this](const std::filesystem::path& path, std::string& error) {
            return _platform->SaveScreenshot(path, error);
        });
        context.SetReadScreenFunction(
            [this](ScreenPixels& pixels, std::string& error) { return _platform->ReadScreen(pixels, error); });
        std::error_code ec;
        context.SetBaseFolder(std::filesystem::absolute(file, ec).parent_path());
        if (isTour) {
            context.SetScreenshotFolder(_options.dataDir / "screenshots");
            context.SetScreenshotReport(&std::cout);
        }
        const ScriptResult result = runner.Run(context);
        if (result != ScriptResult::Passed) {
            std::fprintf(stderr, "%s: %s\n", _hooks.programName.c_str(), runner.Message().c_str());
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
        std::fprintf(stderr, "%s: %s\n%s", hooks.programName.c_str(), parsed.error.c_str(), HostUsage().c_str());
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
    Host host(std::move(parsed.options), hooks);
    return host.Run();
}

}  // namespace engine
