// The choices a user makes on the settings page: the text size, reduced
// motion and personalised ads. They live in one file
// ("user-settings.json") in the persistent data folder, read at the first
// use (again after the data folder changed) and written whole after every
// change (temporary file, flush, rename). A file that does not read, or a
// field that does not hold what it should, is logged with the file's path
// and what is wrong, and that part falls back to its default; the rest of
// the file, and every other store, stays as it is.
//
// A run can override the text size and reduced motion from its command
// line; an override is used but not stored. Main thread only.
#pragma once

#include "engine/core/Event.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {
struct HostOptions;
}

namespace app::settings {

class UserSettings {
public:
    static constexpr std::string_view FileName = "user-settings.json";
    // The text sizes the settings page offers, in percent, smallest first.
    static constexpr std::array<int, 4> TextSizes{100, 130, 160, 200};

    static UserSettings& Current();

    int TextSizePercent();
    bool IsReducedMotion();
    // Off: every ad request asks for ads that are not personalised.
    bool IsPersonalisedAds();

    // Each stores the choice (and drops the run's override of it). A text
    // size that is not one of TextSizes is refused with a log line.
    void SetTextSizePercent(int percent);
    void SetReducedMotion(bool value);
    void SetPersonalisedAds(bool value);
    // The next text size of TextSizes after the current one, the first
    // after the last.
    void CycleTextSize();

    // The command line's overrides for this run.
    void SetRunOverrides(std::optional<int> textSizePercent, std::optional<bool> isReducedMotion);
    // This run starts from the defaults whatever the file holds (scripted
    // runs, which must not depend on an earlier run); changes are still
    // written.
    void StartFromDefaults();
    // A run's command line, once the data folder is known: a scripted run
    // starts from the defaults, and --text-scale and --reduce-motion
    // override what is stored.
    void UseHostOptions(const engine::HostOptions& options);
    // Gives the engine's text scale the current text size, and has the
    // active scene's labels refit when it changed. Every change does this.
    void ApplyTextScale();

    // Raised after any choice changed (stored or overridden), and when the
    // consent choice changed through the privacy options.
    engine::Event<> OnChanged;
    void NotifyConsentChanged() { OnChanged.Invoke(); }

    // The file in the current data folder.
    static std::filesystem::path FilePath();
    // Forgets what was read and the run's overrides (tests that simulate a
    // restart).
    void Reload();

    static bool IsTextSize(int percent);

private:
    struct Stored {
        int textSizePercent = 100;
        bool isReducedMotion = false;
        bool isPersonalisedAds = true;
    };

    Stored& Values();
    void Save();
    void Changed();

    std::optional<std::filesystem::path> _loadedFrom;
    Stored _stored;
    std::optional<int> _textSizeOverride;
    std::optional<bool> _reducedMotionOverride;
};

}  // namespace app::settings
