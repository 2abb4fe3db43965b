// The command table of the script tool. Each command turns its words into an
// action when the script is loaded (so a bad line stops the script before
// anything runs) and the action runs against a ScriptContext. The app adds
// its own commands (say, `expect-page`) through ScriptCommandTable::Register.
//
// Built in (targets as in ScriptTarget.h, screen pixels from the bottom left):
//   wait SECONDS                 frames until that much unscaled time passed
//   frames N                     N frames
//   tap TARGET                   press on its visible centre, release next frame
//   drag TARGET DX DY [SECONDS]  press, move one step a frame (0.3 s), release
//   key KEY [shift] [word] [COUNT]   KEY goes down in the next frame, COUNT
//                                times one a frame (TextScriptCommands.h)
//   type, compose, clipboard, expect-keyboard: TextScriptCommands.h
//   expect-focus, a11y-dump, expect-a11y: FocusScriptCommands.h
//   device-key, device-controller, device-button: DeviceScriptCommands.h
//   focus lost|gained            the app loses or gains focus
//   screenshot FILE              the whole screen as PNG
//   dump FILE                    the scene as JSON (SceneDump.h)
//   expect TARGET / expect-not TARGET     it is visible / it is not
//   expect-text TARGET "TEXT"    its label (or its first labelled child) reads TEXT
//   expect-log "TEXT" / expect-no-log "TEXT"   some log line so far has TEXT / none
//   expect-pixel X Y RRGGBB [TOLERANCE]        the screen shows that colour there
//   quit                         ends the script successfully
#pragma once

#include "engine/host/HostPlatform.h"
#include "engine/host/ScriptArgReader.h"
#include "engine/host/ScriptTarget.h"
#include "engine/render/ScreenPixels.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class MemoryLogSink;
class Runtime;

enum class ScriptStatus {
    Continue,  // go on with the next line
    Quit,      // stop here, successfully
    Failed,    // an expectation did not hold
    Closed,    // the host is closing (the window was closed)
};

struct ScriptOutcome {
    ScriptStatus status = ScriptStatus::Continue;
    std::string message;

    static ScriptOutcome Ok() { return {}; }
    static ScriptOutcome Fail(std::string message) { return {ScriptStatus::Failed, std::move(message)}; }
};

// What actions may use: the runtime, a way to run host frames and take
// screenshots, the log so far, and where relative paths point.
class ScriptContext {
public:
    ScriptContext(Runtime& runtime, std::shared_ptr<MemoryLogSink> log);

    Runtime& GetRuntime() { return _runtime; }
    const MemoryLogSink& Log() const { return *_log; }

    // Runs one host frame (events, engine frame, presentation); false when
    // the host is closing. Defaults to a plain engine frame.
    void SetFrameFunction(std::function<bool()> frame) { _frame = std::move(frame); }
    void SetScreenshotFunction(std::function<bool(const std::filesystem::path&, std::string&)> screenshot)
    {
        _screenshot = std::move(screenshot);
    }
    void SetReadScreenFunction(std::function<bool(ScreenPixels&, std::string&)> readScreen)
    {
        _readScreen = std::move(readScreen);
    }
    void SetDeviceInputFunction(std::function<bool(const DeviceInput&, std::string&)> send)
    {
        _deviceInput = std::move(send);
    }
    // Relative paths of `dump` and `screenshot` are taken from here (the
    // host's data folder).
    void SetBaseFolder(std::filesystem::path folder) { _baseFolder = std::move(folder); }
    // Relative screenshot paths go here instead (its screenshots folder).
    void SetScreenshotFolder(std::filesystem::path folder) { _screenshotFolder = std::move(folder); }

    bool Frame();
    bool RunFrames(int count);
    // Between frames of a wait on work that runs on other threads (headless
    // frames take no time): until that work hands something over to the main
    // thread, at most `longest`.
    void WaitForHandOver(std::chrono::milliseconds longest);
    // Runs frames until `seconds` of unscaled time have passed.
    bool RunFor(double seconds);
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
    // What the screen shows now.
    bool ReadScreen(ScreenPixels& pixels, std::string& error);
    // Hands input to the platform as its device would (HostPlatform::SendDeviceInput).
    bool SendDeviceInput(const DeviceInput& input, std::string& error);

    std::filesystem::path ResolvePath(std::string_view path) const;
    std::filesystem::path ResolveScreenshotPath(std::string_view path) const;

    // The object a target names now, or null.
    GameObject* Find(const ScriptTarget& target);

private:
    Runtime& _runtime;
    std::shared_ptr<MemoryLogSink> _log;
    std::function<bool()> _frame;
    std::function<bool(const std::filesystem::path&, std::string&)> _screenshot;
    std::function<bool(ScreenPixels&, std::string&)> _readScreen;
    std::function<bool(const DeviceInput&, std::string&)> _deviceInput;
    std::filesystem::path _baseFolder;
    std::filesystem::path _screenshotFolder;
};

using ScriptAction = std::function<ScriptOutcome(ScriptContext&)>;

struct ScriptCommand {
    std::string name;
    std::string usage;  // "tap TARGET"
    // Turns the raw words after the command into an action, or sets `error`.
    std::function<std::optional<ScriptAction>(const std::vector<std::string>& args, std::string& error)> prepare;
};

class ScriptCommandTable {
public:
    // A table with the built-in commands.
    static ScriptCommandTable WithBuiltins();

    // Adds a command or replaces the one of the same name.
    void Register(ScriptCommand command);
    const ScriptCommand* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, ScriptCommand, std::less<>> _commands;
};

// "not found" or "'Canvas/Page' is inactive", for messages.
std::string DescribeTarget(ScriptContext& context, const ScriptTarget& target);

// The one word of a command that writes a file: relative names land in the
// data folder and may not climb out of it.
std::optional<std::string> ScriptOutputFile(const std::vector<std::string>& args, std::string& error);
// Writes `text` to that file (its folders made first); fails naming the path.
ScriptOutcome WriteScriptOutputFile(ScriptContext& context, const std::string& file, const std::string& text);

}  // namespace engine
