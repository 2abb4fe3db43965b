/*
 * Hands desktop requests to the process launcher or to SDL. Failures come back as a launch result,
 * as false with a message or, when reading the clipboard, as an empty text.
 */
#include "engine/platform/SystemDesktop.h"

#include "engine/platform/Process.h"

#include <SDL.h>

namespace engine {
namespace {
constexpr const char* kUrlOpener = "xdg-open";
}

SystemDesktop::~SystemDesktop()
{
    Process::ReapFinished();
}

LaunchResult SystemDesktop::Launch(const std::vector<std::string>& argv)
{
    return Process::Spawn(argv).launch;
}

bool SystemDesktop::OpenUrl(const std::string& url, std::string& error)
{
    // Success means only that the opener started; whether it then showed the URL isn't known here.
    const LaunchResult result = Process::Spawn({kUrlOpener, url}).launch;
    if (result.outcome != LaunchOutcome::Started) {
        error = result.message;
        return false;
    }
    return true;
}

bool SystemDesktop::SetClipboardText(const std::string& text, std::string& error)
{
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

std::string SystemDesktop::GetClipboardText()
{
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        return {};
    }
    // SDL allocated the text, so it is copied and then released with SDL_free.
    std::string copy(text);
    SDL_free(text);
    return copy;
}

bool SystemDesktop::HasProgram(const std::string& name) const
{
    return Process::IsOnPath(name);
}

}  // namespace engine
