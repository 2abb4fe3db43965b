// The window platform: an SDL window with the hardware renderer and vsync.
// Where the graphics driver rasterises on the CPU (or there is none), the
// window draws in software instead, into a picture of its own that keeps
// its pixels, and shows only the parts of it that changed.
// The mouse stands in for the first touch, Escape and Backspace for the
// back key; Tab, Shift+Tab, the arrows, Enter and Space move and submit the
// keyboard focus, and a game controller's d-pad, A and B buttons do the
// same as the arrows, Enter and the back key (its shoulder buttons as
// Shift+Tab and Tab); focus changes and resizes reach the engine; F12 saves a
// screenshot. Scripts send keys and controller buttons through SDL's own
// event queue (SendDeviceInput), with a virtual controller that SDL treats
// as a real one. An unchanged scene is not drawn again: the loop then only
// waits for events until the next frame is due.
#include "engine/host/HostPlatform.h"
#include "engine/host/ScreenFit.h"
#include "engine/host/ScreenshotKey.h"
#include "engine/host/sdl/GlDriverProbe.h"

#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareScreen.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Screen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace engine {
namespace {

constexpr Uint32 kFrameMilliseconds = 16;

class SdlWindowHost final : public HostPlatform {
public:
    bool Open(const PlatformOptions& options, WindowError& error)
    {
        _screenshotDir = options.screenshotDir;
        // Without either variable there is nothing to connect to; asking the
        // video drivers anyway only adds their own messages to the terminal.
        if (IsUnset("DISPLAY") && IsUnset("WAYLAND_DISPLAY") && IsUnset("SDL_VIDEODRIVER")) {
            error = {"neither DISPLAY nor WAYLAND_DISPLAY is set", true};
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = {SDL_GetError(), true};
            return false;
        }
        _isVideoUp = true;
        // Without a controller subsystem the keyboard and the mouse still work.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            _isControllerUp = true;
        } else {
            Log::InfoFormat("no game controllers: {}", SDL_GetError());
        }
        // The dummy and off-screen drivers open "windows" nobody can see.
        const std::string_view driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "dummy" || driver == "offscreen") {
            error = {fmt::format("the '{}' video driver has no display", driver), true};
            return false;
        }
        IMG_Init(IMG_INIT_PNG);
        int width = options.width;
        int height = options.height;
        SDL_Rect display{0, 0, 0, 0};
        if (!options.hasSize) {
            FitToDisplay(width, height);
        } else if (SDL_GetDisplayBounds(0, &display) == 0 && (width > display.w || height > display.h)) {
            error.message = fmt::format("a {}x{} window does not fit the {}x{} display; give a smaller --size", width,
                                        height, display.w, display.h);
            return false;
        }
        _window = SDL_CreateWindow("Addon Shelf", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (_window == nullptr) {
            error.message =
                fmt::format("cannot create a {}x{} window on '{}': {}", width, height, driver, SDL_GetError());
            return false;
        }
        // A GL driver that rasterises on the CPU is asked first, so that no
        // context is made (and no shader compiled) only to be dropped. A
        // renderer named in SDL_RENDER_DRIVER is made as asked.
        std::string rendererName = "software";
        if (IsUnset("SDL_RENDER_DRIVER") && IsGlDriverOnCpu(_window)) {
            Log::Info("the display's GL driver draws on the CPU; drawing in software, showing only what changes");
        } else {
            _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            SDL_RendererInfo info{};
            if (_sdlRenderer == nullptr) {
                Log::InfoFormat("no hardware renderer ({}); drawing in software", SDL_GetError());
            } else if (SDL_GetRendererInfo(_sdlRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
                // SDL's own software renderer draws every frame whole.
                SDL_DestroyRenderer(_sdlRenderer);
                _sdlRenderer = nullptr;
            } else {
                rendererName = info.name != nullptr ? info.name : "?";
                _renderer = std::make_unique<SdlRenderer>(_sdlRenderer);
            }
        }
        if (_sdlRenderer == nullptr) {
            // The window's own surface, not a texture drawn through the
            // same driver, shows the picture.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        if (!UpdateScreenSize(error.message)) {
            return false;
        }
        Log::InfoFormat("window {}x{} on '{}' with the '{}' renderer", Screen::Width(), Screen::Height(), driver,
                        rendererName);
        // SDL starts with text input on; the engine asks for it when a
        // field takes the focus.
        SDL_StopTextInput();
        _lastFrame = SDL_GetTicks();
        return true;
    }

    ~SdlWindowHost() override
    {
        _renderer.reset();
        _software.reset();
        if (_sdlRenderer != nullptr) {
            SDL_DestroyRenderer(_sdlRenderer);
        }
        if (_window != nullptr) {
            SDL_DestroyWindow(_window);
        }
        for (SDL_GameController* controller : _controllers) {
            SDL_GameControllerClose(controller);
        }
        if (_virtualController != nullptr) {
            SDL_JoystickClose(_virtualController);
            SDL_JoystickDetachVirtual(_virtualControllerIndex);
        }
        if (_isControllerUp) {
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
        if (_isVideoUp) {
            IMG_Quit();
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            // Releases what SDL keeps for the whole process (its desktop bus
            // connection among others) once no subsystem is left.
            if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
                SDL_Quit();
            }
        }
    }

    bool IsWindowed() const override { return true; }

    bool PumpEvents(Runtime& runtime) override
    {
        FollowTextInput(runtime.GetInput());
        SDL_Event event;
        bool isOpen = true;
        while (SDL_PollEvent(&event) != 0) {
            isOpen = Handle(event, runtime) && isOpen;
        }
        return isOpen;
    }

    void Present() override
    {
        if (Drawing().NeedsRedraw() || _isExposed) {
            Drawing().Draw(Runtime::Current().GetScene());
            if (_pendingScreenshot) {
                _pendingScreenshot = false;
                SaveKeyScreenshot();
            }
            Show();
            if (!_isFirstFrameShown) {
                _isFirstFrameShown = true;
                Log::InfoFormat("first frame shown {} ms after the video started", SDL_GetTicks());
            }
            // Vsync paces the loop while something changes; drawn in
            // software, the loop waits for the next frame itself.
            if (_software != nullptr) {
                const Uint32 spent = SDL_GetTicks() - _lastFrame;
                if (spent < kFrameMilliseconds) {
                    SDL_Delay(kFrameMilliseconds - spent);
                }
            }
        } else {
            // Idle: sleep until an event arrives or the next frame is due.
            const Uint32 spent = SDL_GetTicks() - _lastFrame;
            if (spent < kFrameMilliseconds) {
                SDL_WaitEventTimeout(nullptr, static_cast<int>(kFrameMilliseconds - spent));
            }
        }
        _lastFrame = SDL_GetTicks();
    }

    bool SaveScreenshot(const std::filesystem::path& file, std::string& error) override
    {
        // A back buffer is undefined after a present: draw the frame again.
        Drawing().Draw(Runtime::Current().GetScene());
        const bool isSaved = Drawing().SavePng(file, error);
        Show();
        return isSaved;
    }

    bool ReadScreen(ScreenPixels& pixels, std::string& error) override
    {
        Drawing().Draw(Runtime::Current().GetScene());
        const bool isRead = Drawing().ReadPixels(pixels, error);
        Show();
        return isRead;
    }

    int DrawNow() override
    {
        Drawing().Invalidate();
        const int count = Drawing().Draw(Runtime::Current().GetScene());
        Show();
        return count;
    }

    bool SendDeviceInput(const DeviceInput& input, std::string& error) override
    {
        switch (input.kind) {
        case DeviceInput::Kind::Key:
            return PushKey(input, error);
        case DeviceInput::Kind::ConnectController:
            return ConnectVirtualController(error);
        case DeviceInput::Kind::ControllerButton:
            return SetVirtualButton(input, error);
        }
        error = "unknown kind of device input";
        return false;
    }

private:
    static bool IsUnset(const char* name)
    {
        const char* value = std::getenv(name);
        return value == nullptr || *value == '\0';
    }

    static void FitToDisplay(int& width, int& height)
    {
        SDL_Rect usable{0, 0, ScreenFit::kDesignWidth, ScreenFit::kDesignHeight};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
            usable = {0, 0, ScreenFit::kDesignWidth / 2, ScreenFit::kDesignHeight / 2};
        }
        // Leave room for the title bar and borders.
        const double scale =
            std::min({1.0, usable.w * 0.95 / ScreenFit::kDesignWidth, usable.h * 0.9 / ScreenFit::kDesignHeight});
        width = std::max(1, static_cast<int>(std::lround(ScreenFit::kDesignWidth * scale)));
        height = std::max(1, static_cast<int>(std::lround(ScreenFit::kDesignHeight * scale)));
    }

    SdlRenderer& Drawing() { return _software != nullptr ? _software->Renderer() : *_renderer; }

    // Shows what the last draw made: a hardware renderer presents its back
    // buffer; a software picture copies what changed to the window's
    // surface and updates only those parts of the window.
    void Show()
    {
        const bool isWhole = _isExposed;
        _isExposed = false;
        if (_software == nullptr) {
            SDL_RenderPresent(_sdlRenderer);
            return;
        }
        SDL_Surface* shown = SDL_GetWindowSurface(_window);
        std::string error;
        if (shown == nullptr) {
            error = fmt::format("the window has no surface: {}", SDL_GetError());
        } else if (_software->CopyChanged(*shown, isWhole, _copied, error) && !_copied.empty() &&
                   SDL_UpdateWindowSurfaceRects(_window, _copied.data(), static_cast<int>(_copied.size())) != 0) {
            error = fmt::format("cannot update the window: {}", SDL_GetError());
        }
        if (!error.empty() && !_hasShowFailed) {
            // Once: the next frames would say the same.
            _hasShowFailed = true;
            Log::Error(error);
        }
    }

    // The window's drawing size in pixels; a software picture is made again
    // at a new size. False with `error` set when it cannot be.
    bool UpdateScreenSize(std::string& error)
    {
        int width = 0;
        int height = 0;
        if (_sdlRenderer != nullptr) {
            SDL_GetRendererOutputSize(_sdlRenderer, &width, &height);
        } else {
            SDL_GetWindowSizeInPixels(_window, &width, &height);
            width = std::max(1, width);
            height = std::max(1, height);
            if (_software == nullptr || _software->Width() != width || _software->Height() != height) {
                // Its textures belong to the old picture's renderer.
                _software.reset();
                _software = SoftwareScreen::Create(width, height, error);
                if (_software == nullptr) {
                    return false;
                }
            }
        }
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
        _pixelScaleX = windowWidth > 0 ? static_cast<float>(width) / static_cast<float>(windowWidth) : 1.0f;
        _pixelScaleY = windowHeight > 0 ? static_cast<float>(height) / static_cast<float>(windowHeight) : 1.0f;
        // Any window shape shows the whole portrait page.
        _fit = ScreenFit::For(width, height);
        Drawing().SetScreenArea(_fit.x, _fit.y, _fit.width, _fit.height);
        if (_fit.width != Screen::Width() || _fit.height != Screen::Height()) {
            Screen::SetSize(_fit.width, _fit.height);
        }
        _isExposed = true;
        return true;
    }

    // Window coordinates (top-left origin) to screen pixels (bottom-left).
    Vector2 ToScreen(int x, int y) const
    {
        const float px = (static_cast<float>(x) + 0.5f) * _pixelScaleX;
        const float py = (static_cast<float>(y) + 0.5f) * _pixelScaleY;
        return _fit.ToScreen(px, py);
    }

    bool Handle(const SDL_Event& event, Runtime& runtime)
    {
        InputState& input = runtime.GetInput();
        switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                std::string error;
                if (!UpdateScreenSize(error)) {
                    Log::ErrorFormat("cannot draw the window at its new size: {}", error);
                    return false;
                }
                break;
            }
            case SDL_WINDOWEVENT_EXPOSED:
                _isExposed = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                runtime.QueueFocusChange(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                runtime.QueueFocusChange(false);
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                input.QueuePointerDown(ToScreen(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                input.QueuePointerUp(ToScreen(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            input.QueuePointerMove(ToScreen(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEWHEEL: {
            // Touchpads send fractions of a notch; "natural" scrolling
            // arrives flipped.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.QueueScroll({event.wheel.preciseX * flip, event.wheel.preciseY * flip});
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            OpenController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            QueueControllerButton(event.cbutton.button, input);
            break;
        case SDL_TEXTINPUT:
            if (input.IsTextInputActive()) {
                input.QueueText(event.text.text);
            }
            break;
        case SDL_TEXTEDITING:
            if (input.IsTextInputActive()) {
                input.QueueComposition(event.edit.text, event.edit.start);
            }
            break;
        case SDL_KEYDOWN:
            // A focused text field takes its editing keys first; Tab and the
            // back key still leave it.
            if (input.IsTextInputActive() && QueueEditKey(event.key.keysym, input)) {
                break;
            }
            if (QueueFocusKey(event.key, input.IsTextInputActive(), input)) {
                break;
            }
            if (event.key.repeat != 0) {
                break;
            }
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE ||
                event.key.keysym.sym == SDLK_AC_BACK) {
                input.QueueKeyDown(KeyCode::Back);
            } else if (event.key.keysym.sym == SDLK_F12) {
                // Saved after the next draw, so the picture is current.
                _pendingScreenshot = true;
                _isExposed = true;
            }
            break;
        default:
            break;
        }
        return true;
    }

    // The keys that move and submit focus; held arrows and Tab repeat.
    // While a text field takes text only Tab moves on: the other keys type.
    static bool QueueFocusKey(const SDL_KeyboardEvent& key, bool isTyping, InputState& input)
    {
        const bool isShift = (key.keysym.mod & KMOD_SHIFT) != 0;
        if (isTyping && key.keysym.sym != SDLK_TAB) {
            return key.keysym.sym == SDLK_SPACE;
        }
        int code = 0;
        switch (key.keysym.sym) {
        case SDLK_TAB:
            code = KeyCode::Tab;
            break;
        case SDLK_UP:
            code = KeyCode::UpArrow;
            break;
        case SDLK_DOWN:
            code = KeyCode::DownArrow;
            break;
        case SDLK_LEFT:
            code = KeyCode::LeftArrow;
            break;
        case SDLK_RIGHT:
            code = KeyCode::RightArrow;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            if (key.repeat != 0) {
                return true;
            }
            code = key.keysym.sym == SDLK_SPACE ? KeyCode::Space : KeyCode::Return;
            break;
        default:
            return false;
        }
        input.QueueKeyDown(code, isShift ? KeyModifiers::Shift : KeyModifiers::None);
        return true;
    }

    static void QueueControllerButton(Uint8 button, InputState& input)
    {
        switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            input.QueueKeyDown(KeyCode::UpArrow);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            input.QueueKeyDown(KeyCode::DownArrow);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            input.QueueKeyDown(KeyCode::LeftArrow);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            input.QueueKeyDown(KeyCode::RightArrow);
            break;
        case SDL_CONTROLLER_BUTTON_A:
            input.QueueKeyDown(KeyCode::Return);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            input.QueueKeyDown(KeyCode::Back);
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            input.QueueKeyDown(KeyCode::Tab, KeyModifiers::Shift);
            break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            input.QueueKeyDown(KeyCode::Tab);
            break;
        default:
            break;
        }
    }

    void OpenController(int deviceIndex)
    {
        if (!_isControllerUp || SDL_IsGameController(deviceIndex) == SDL_FALSE) {
            return;
        }
        if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex)) {
            const char* name = SDL_GameControllerName(controller);
            Log::InfoFormat("game controller '{}' connected", name != nullptr ? name : "?");
            _controllers.push_back(controller);
        }
    }

    bool PushKey(const DeviceInput& input, std::string& error) const
    {
        const SDL_Keycode key = SDL_GetKeyFromName(input.name.c_str());
        if (key == SDLK_UNKNOWN) {
            error = fmt::format("'{}' names no key (names as SDL writes them: Tab, Return, Down, Escape)", input.name);
            return false;
        }
        SDL_Event event{};
        event.type = input.isDown ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = SDL_GetWindowID(_window);
        event.key.state = input.isDown ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        event.key.keysym.mod = static_cast<Uint16>(input.isShift ? KMOD_LSHIFT : KMOD_NONE);
        if (SDL_PushEvent(&event) < 0) {
            error = fmt::format("cannot queue the key '{}': {}", input.name, SDL_GetError());
            return false;
        }
        return true;
    }

    // A controller with every button of SDL's standard layout, button i
    // being SDL_GameControllerButton i. SDL announces it as it announces a
    // controller plugged in: the next pump opens it (OpenController).
    bool ConnectVirtualController(std::string& error)
    {
        if (!_isControllerUp) {
            error = "this window has no game controller support";
            return false;
        }
        if (_virtualController != nullptr) {
            error = "a controller is connected already";
            return false;
        }
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
        desc.name = "Virtual controller";
        _virtualControllerIndex = SDL_JoystickAttachVirtualEx(&desc);
        if (_virtualControllerIndex < 0) {
            error = fmt::format("cannot connect a virtual controller: {}", SDL_GetError());
            return false;
        }
        _virtualController = SDL_JoystickOpen(_virtualControllerIndex);
        if (_virtualController == nullptr) {
            error = fmt::format("cannot open the virtual controller: {}", SDL_GetError());
            SDL_JoystickDetachVirtual(_virtualControllerIndex);
            return false;
        }
        return true;
    }

    bool SetVirtualButton(const DeviceInput& input, std::string& error)
    {
        if (_virtualController == nullptr) {
            error = "no controller is connected (device-controller connect plugs one in)";
            return false;
        }
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(input.name.c_str());
        if (button == SDL_CONTROLLER_BUTTON_INVALID) {
            error = fmt::format(
                "'{}' names no controller button (a, b, x, y, dpup, dpdown, dpleft, dpright, "
                "leftshoulder, rightshoulder, ...)",
                input.name);
            return false;
        }
        if (SDL_JoystickSetVirtualButton(_virtualController, button, input.isDown ? SDL_PRESSED : SDL_RELEASED) != 0) {
            error = fmt::format("cannot press the button '{}': {}", input.name, SDL_GetError());
            return false;
        }
        return true;
    }

    void CloseController(SDL_JoystickID instance)
    {
        std::erase_if(_controllers, [instance](SDL_GameController* controller) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) != instance) {
                return false;
            }
            SDL_GameControllerClose(controller);
            return true;
        });
    }

    // A key a focused text field edits with (held keys repeat); false for
    // the others, which keep their meaning.
    static bool QueueEditKey(const SDL_Keysym& key, InputState& input)
    {
        const bool isShift = (key.mod & KMOD_SHIFT) != 0;
        const bool isCtrl = (key.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
        const bool isWord = (key.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
        const int modifiers = (isShift ? EditModifier::Shift : 0) | (isWord ? EditModifier::Word : 0);
        switch (key.sym) {
        case SDLK_LEFT:
            input.QueueEditKey(EditKey::Left, modifiers);
            return true;
        case SDLK_RIGHT:
            input.QueueEditKey(EditKey::Right, modifiers);
            return true;
        case SDLK_HOME:
            input.QueueEditKey(EditKey::Home, modifiers);
            return true;
        case SDLK_END:
            input.QueueEditKey(EditKey::End, modifiers);
            return true;
        case SDLK_BACKSPACE:
            input.QueueEditKey(EditKey::Backspace, modifiers);
            return true;
        case SDLK_DELETE:
            input.QueueEditKey(EditKey::Delete, modifiers);
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            input.QueueEditKey(EditKey::Enter, modifiers);
            return true;
        case SDLK_a:
        case SDLK_c:
        case SDLK_x:
        case SDLK_v:
            if (!isCtrl) {
                return false;
            }
            input.QueueEditKey(key.sym == SDLK_a   ? EditKey::SelectAll
                               : key.sym == SDLK_c ? EditKey::Copy
                               : key.sym == SDLK_x ? EditKey::Cut
                                                   : EditKey::Paste);
            return true;
        default:
            return false;
        }
    }

    // Follows the engine's wish for text input: SDL then sends text and
    // composition events and, on a device without keys, shows its
    // on-screen keyboard (on a desktop that part does nothing).
    void FollowTextInput(const InputState& input)
    {
        if (input.IsTextInputActive() != _isTextInputOn) {
            _isTextInputOn = input.IsTextInputActive();
            if (_isTextInputOn) {
                SDL_StartTextInput();
            } else {
                SDL_StopTextInput();
            }
            _textInputCaret = {};
        }
        // The input method's candidate window opens beside the caret.
        if (_isTextInputOn && input.TextInputCaret() != _textInputCaret) {
            _textInputCaret = input.TextInputCaret();
            const Rect out = _fit.ToOutput(_textInputCaret);
            const float sx = _pixelScaleX > 0.0f ? _pixelScaleX : 1.0f;
            const float sy = _pixelScaleY > 0.0f ? _pixelScaleY : 1.0f;
            SDL_Rect rect{static_cast<int>(std::floor(out.x / sx)), static_cast<int>(std::floor(out.y / sy)),
                          static_cast<int>(std::ceil(out.width / sx)), static_cast<int>(std::ceil(out.height / sy))};
            SDL_SetTextInputRect(&rect);
        }
    }

    void SaveKeyScreenshot()
    {
        ScreenshotKey::Press(
            _screenshotDir, std::chrono::system_clock::now(),
            [this](const std::filesystem::path& file, std::string& error) { return Drawing().SavePng(file, error); });
    }

    std::filesystem::path _screenshotDir;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    bool _isTextInputOn = false;
    Rect _textInputCaret;
    // One of the two draws: a hardware renderer's, or a software picture.
    std::unique_ptr<SdlRenderer> _renderer;
    std::unique_ptr<SoftwareScreen> _software;
    std::vector<SDL_Rect> _copied;
    bool _hasShowFailed = false;
    bool _isVideoUp = false;
    bool _isControllerUp = false;
    std::vector<SDL_GameController*> _controllers;
    SDL_Joystick* _virtualController = nullptr;
    int _virtualControllerIndex = -1;
    bool _isExposed = true;
    bool _pendingScreenshot = false;
    bool _isFirstFrameShown = false;
    ScreenFit _fit;
    float _pixelScaleX = 1.0f;
    float _pixelScaleY = 1.0f;
    Uint32 _lastFrame = 0;
};

}  // namespace

std::unique_ptr<HostPlatform> CreateSdlWindowHost(const PlatformOptions& options, WindowError& error)
{
    auto host = std::make_unique<SdlWindowHost>();
    if (!host->Open(options, error)) {
        return nullptr;
    }
    return host;
}

}  // namespace engine
