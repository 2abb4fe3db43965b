// What the window's screenshot key (F12) does: it saves the screen as a PNG
// named by the local time in the screenshots folder, logs the file, and
// tells the user in a short notice whether the picture was saved. The
// notice's texts are the "Notices" table's, English until it is loaded.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class ScreenshotKey {
public:
    static constexpr const char* kTable = "Notices";
    // Draws the screen into the file; false with the reason when it cannot.
    using Save = std::function<bool(const std::filesystem::path& file, std::string& error)>;

    // The file saved, or nothing when it could not be.
    static std::optional<std::filesystem::path> Press(const std::filesystem::path& folder,
                                                      std::chrono::system_clock::time_point now, const Save& save);
};

}  // namespace engine
