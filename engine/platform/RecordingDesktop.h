// The desktop of headless runs and tests: records what the app asked for
// and starts nothing. Which programs "exist" is set by the test or script.
#pragma once

#include "engine/platform/Desktop.h"

#include <set>
#include <string>
#include <vector>

namespace engine {

class RecordingDesktop final : public DesktopBackend {
public:
    // A program named by a path (with a slash) exists when that file is
    // executable; one named alone exists until told otherwise.
    LaunchResult Launch(const std::vector<std::string>& argv) override;
    bool OpenUrl(const std::string& url, std::string& error) override;
    bool SetClipboardText(const std::string& text, std::string& error) override;
    std::string GetClipboardText() override { return _clipboard; }
    bool HasProgram(const std::string& name) const override;

    // A missing program makes Launch report NotFound and HasProgram false.
    void SetProgramMissing(const std::string& name, bool isMissing);
    void SetAllProgramsMissing(bool isMissing) { _isEverythingMissing = isMissing; }
    // A desktop with nothing that opens links refuses every URL (and records none).
    void SetUrlsOpenable(bool isOpenable) { _areUrlsOpenable = isOpenable; }

    const std::vector<std::vector<std::string>>& Launches() const { return _launches; }
    const std::vector<std::string>& OpenedUrls() const { return _urls; }
    const std::string& ClipboardText() const { return _clipboard; }

private:
    bool IsMissing(const std::string& name) const;

    std::set<std::string> _missing;
    bool _isEverythingMissing = false;
    bool _areUrlsOpenable = true;
    std::vector<std::vector<std::string>> _launches;
    std::vector<std::string> _urls;
    std::string _clipboard;
};

}  // namespace engine
