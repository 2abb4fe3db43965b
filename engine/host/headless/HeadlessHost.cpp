// The headless platform: an off-screen surface drawn by SDL's software
// renderer. It needs no display and no video subsystem, and it draws only
// when a screenshot is asked for, so headless runs cost nothing per frame
// beyond the scene itself.
#include "engine/host/HostPlatform.h"
#include "engine/host/ScreenFit.h"

#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareScreen.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Screen.h"

#include <SDL_image.h>

namespace engine {
namespace {

class HeadlessHost final : public HostPlatform {
public:
    bool Open(const PlatformOptions& options, std::string& error)
    {
        IMG_Init(IMG_INIT_PNG);
        _screen = SoftwareScreen::Create(options.width, options.height, error);
        if (_screen == nullptr) {
            return false;
        }
        _renderer = &_screen->Renderer();
        // The same portrait screen a window of this size would show.
        const ScreenFit fit = ScreenFit::For(options.width, options.height);
        if (fit.width != options.width || fit.height != options.height) {
            // Say so: the pictures are not the size that was asked for.
            Log::InfoFormat(
                "--size {}x{} is wider than the app's portrait screen: the app runs on a {}x{} screen "
                "in its middle, and screenshots show that screen",
                options.width, options.height, fit.width, fit.height);
        }
        _renderer->SetScreenArea(fit.x, fit.y, fit.width, fit.height);
        Screen::SetSize(fit.width, fit.height);
        return true;
    }

    ~HeadlessHost() override
    {
        _renderer = nullptr;
        _screen.reset();
        IMG_Quit();
    }

    bool IsWindowed() const override { return false; }
    bool PumpEvents(Runtime& /*runtime*/) override { return true; }

    bool SendDeviceInput(const DeviceInput& /*input*/, std::string& error) override
    {
        error = "a headless run reads no devices; device input needs a window (run without --headless)";
        return false;
    }
    void Present() override {}

    bool SaveScreenshot(const std::filesystem::path& file, std::string& error) override
    {
        if (!DrawIfChanged(error)) {
            return false;
        }
        return _renderer->SavePng(file, error);
    }

    bool ReadScreen(ScreenPixels& pixels, std::string& error) override
    {
        if (!DrawIfChanged(error)) {
            return false;
        }
        return _renderer->ReadPixels(pixels, error);
    }

    int DrawNow() override
    {
        if (!Runtime::HasCurrent()) {
            return 0;
        }
        const int count = _renderer->Draw(Runtime::Current().GetScene());
        _hasDrawn = true;
        return count;
    }

private:
    // The surface keeps the last picture, so an unchanged scene is not
    // drawn again.
    bool DrawIfChanged(std::string& error)
    {
        if (!Runtime::HasCurrent()) {
            error = "no scene to draw";
            return false;
        }
        if (_renderer->NeedsRedraw() || !_hasDrawn) {
            DrawNow();
        }
        return true;
    }

    std::unique_ptr<SoftwareScreen> _screen;
    SdlRenderer* _renderer = nullptr;  // _screen's
    bool _hasDrawn = false;
};

}  // namespace

std::unique_ptr<HostPlatform> CreateHeadlessHost(const PlatformOptions& options, std::string& error)
{
    auto host = std::make_unique<HeadlessHost>();
    if (!host->Open(options, error)) {
        return nullptr;
    }
    return host;
}

}  // namespace engine
