// What the app asks of the desktop it runs on: start a program with an
// argument vector (the host game, a mail client), open a URL in the user's
// handler and put text on the clipboard. Two variants, chosen at start-up:
// SystemDesktop does these things for real (a window on the user's
// desktop), RecordingDesktop only records them (headless runs and tests).
// Programs are never started through a shell, and nobody waits for them.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class LaunchOutcome {
    Started,   // the program runs
    NotFound,  // no such program
    Failed,    // it exists but could not be started
};

struct LaunchResult {
    LaunchOutcome outcome = LaunchOutcome::Started;
    std::string message;  // empty when started
};

class DesktopBackend {
public:
    virtual ~DesktopBackend() = default;
    // argv[0] is the program, looked up on PATH when it has no slash.
    virtual LaunchResult Launch(const std::vector<std::string>& argv) = 0;
    // Hands a URL to the desktop's handler; false with `error` set when
    // there is none.
    virtual bool OpenUrl(const std::string& url, std::string& error) = 0;
    virtual bool SetClipboardText(const std::string& text, std::string& error) = 0;
    // What the clipboard holds as text; empty when it holds none.
    virtual std::string GetClipboardText() = 0;
    // Whether a program of that name can be started.
    virtual bool HasProgram(const std::string& name) const = 0;
};

class Desktop {
public:
    // Replaces the backend; null puts a fresh RecordingDesktop back.
    static void Install(std::unique_ptr<DesktopBackend> backend);
    static DesktopBackend& Current();

    static LaunchResult Launch(const std::vector<std::string>& argv) { return Current().Launch(argv); }
    // Only absolute http and https URLs without spaces or control
    // characters are handed on; anything else fails with `error` set.
    static bool OpenUrl(const std::string& url, std::string& error);
    static bool SetClipboardText(const std::string& text, std::string& error)
    {
        return Current().SetClipboardText(text, error);
    }
    static std::string GetClipboardText() { return Current().GetClipboardText(); }
    static bool HasProgram(const std::string& name) { return Current().HasProgram(name); }

    // Whether `url` is one that OpenUrl hands on.
    static bool IsOpenableUrl(const std::string& url);
};

}  // namespace engine
