// The user's desktop: programs are started for real, URLs go to the
// desktop's opener ("xdg-open") and text to the system clipboard.
#pragma once

#include "engine/platform/Desktop.h"

namespace engine {

class SystemDesktop final : public DesktopBackend {
public:
    ~SystemDesktop() override;

    LaunchResult Launch(const std::vector<std::string>& argv) override;
    bool OpenUrl(const std::string& url, std::string& error) override;
    bool SetClipboardText(const std::string& text, std::string& error) override;
    std::string GetClipboardText() override;
    bool HasProgram(const std::string& name) const override;
};

}  // namespace engine
