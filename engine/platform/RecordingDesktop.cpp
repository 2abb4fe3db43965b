/*
 * Stands in for a real desktop by appending each accepted launch and URL to a list and keeping the
 * last clipboard text. Launch and HasProgram both ask IsMissing, so they agree on which programs
 * exist.
 */
#include "engine/platform/RecordingDesktop.h"

#include "engine/platform/Process.h"

namespace engine {

LaunchResult RecordingDesktop::Launch(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv[0].empty()) {
        return {LaunchOutcome::Failed, "no program given"};
    }
    if (IsMissing(argv[0])) {
        return {LaunchOutcome::NotFound, "no program '" + argv[0] + "'"};
    }
    // Only accepted launches are recorded; refused ones leave no trace here.
    _launches.push_back(argv);
    return {};
}

bool RecordingDesktop::OpenUrl(const std::string& url, std::string& error)
{
    if (!_areUrlsOpenable) {
        error = "nothing on this desktop opens links";
        return false;
    }
    _urls.push_back(url);
    return true;
}

bool RecordingDesktop::SetClipboardText(const std::string& text, std::string&)
{
    _clipboard = text;
    return true;
}

bool RecordingDesktop::HasProgram(const std::string& name) const
{
    return !IsMissing(name);
}

void RecordingDesktop::SetProgramMissing(const std::string& name, bool isMissing)
{
    if (isMissing) {
        _missing.insert(name);
    } else {
        _missing.erase(name);
    }
}

bool RecordingDesktop::IsMissing(const std::string& name) const
{
    // A path is checked on the real disk first. One that passes can still be declared missing by
    // name or by the switch for all programs.
    if (name.find('/') != std::string::npos && !Process::IsOnPath(name)) {
        return true;
    }
    return _isEverythingMissing || _missing.contains(name);
}

}  // namespace engine
