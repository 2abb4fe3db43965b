// What the host loop needs from the platform: events in, pictures out. Two
// variants live under engine/host, chosen at start-up: an SDL window on the
// real clock (SdlWindowHost) and an off-screen software surface for headless
// runs (HeadlessHost).
#pragma once

#include "engine/render/ScreenPixels.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Runtime;

struct PlatformOptions {
    // Screen pixels. A window uses them as its drawing size only when
    // `hasSize` is set; otherwise it fits the reference size to the display.
    int width = 1080;
    int height = 1920;
    bool hasSize = false;
    // Where the window's screenshot key saves its pictures.
    std::filesystem::path screenshotDir;
};

// Input as a device sends it to the platform, so that a script can drive
// the window's own event handling: a key by the platform's name for it
// ("Tab", "Return", "Down"), a game controller plugged in for the run, or
// one of that controller's buttons by the platform's name ("a", "dpdown").
struct DeviceInput {
    enum class Kind { Key, ConnectController, ControllerButton };
    Kind kind = Kind::Key;
    std::string name;
    bool isShift = false;
    // A press, or the release that follows it.
    bool isDown = true;
};

class HostPlatform {
public:
    virtual ~HostPlatform() = default;

    virtual bool IsWindowed() const = 0;
    // Hands pending window and input events to the runtime (pointer, back
    // key, focus, size). False once the user asked to close.
    virtual bool PumpEvents(Runtime& runtime) = 0;
    // Ends a frame: a window draws the scene again when it changed since
    // the last draw, shows it and waits for the next frame; headless does
    // nothing, as it draws only for screenshots.
    virtual void Present() = 0;
    // Draws the whole screen now and writes it to `file` as PNG.
    virtual bool SaveScreenshot(const std::filesystem::path& file, std::string& error) = 0;
    // Draws the whole screen now and copies it out.
    virtual bool ReadScreen(ScreenPixels& pixels, std::string& error) = 0;
    // Draws the whole screen now, changed or not, without showing it;
    // returns the number of graphics drawn (benchmarks).
    virtual int DrawNow() = 0;
    // Hands `input` to the platform's own event queue, read by the next
    // PumpEvents; false with `error` set when the platform has no such
    // device or no such key or button.
    virtual bool SendDeviceInput(const DeviceInput& input, std::string& error) = 0;
};

struct WindowError {
    std::string message;
    // There is no display at all, as opposed to a window or renderer that
    // could not be made on one.
    bool isNoDisplay = false;
};

// Null with `error` set when no window can be opened.
std::unique_ptr<HostPlatform> CreateSdlWindowHost(const PlatformOptions& options, WindowError& error);
std::unique_ptr<HostPlatform> CreateHeadlessHost(const PlatformOptions& options, std::string& error);

}  // namespace engine
