/*
 * Saves a screenshot through the caller's `save` function under a name made from the given time,
 * then reports the outcome in the log and in a notice. The folder is created first, and a failure
 * there or in `save` ends in the same error path.
 */
#include "engine/host/ScreenshotKey.h"

#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Notice.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <system_error>

namespace engine {

std::optional<std::filesystem::path> ScreenshotKey::Press(const std::filesystem::path& folder,
                                                          std::chrono::system_clock::time_point now, const Save& save)
{
    std::filesystem::path file = folder / fmt::format("screenshot-{:%Y%m%d-%H%M%S}.png",
                                                      fmt::localtime(std::chrono::system_clock::to_time_t(now)));
    std::string error;
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    // create_directories also returns false when the folder already exists, so the error code
    // decides. If it is set, `save` is not called and the message comes from the code instead.
    const bool isSaved = !made && save(file, error);
    if (made) {
        error = fmt::format("cannot make the folder {}: {}", folder.string(), made.message());
    }
    if (!isSaved) {
        Log::ErrorFormat("screenshot failed: {}", error);
        Notice::Show(Localization::CurrentText(kTable, "ScreenshotFailed", "The screenshot could not be saved."));
        return std::nullopt;
    }
    Log::InfoFormat("saved screenshot {}", file.string());
    Notice::Show(Localization::CurrentText(kTable, "ScreenshotSaved", "Screenshot saved"));
    return file;
}

}  // namespace engine
