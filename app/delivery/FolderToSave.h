// The one folder in which delivered mod files are stored: "FillData" inside
// the app's persistent data folder.
#pragma once

#include <string>
#include <string_view>

namespace app {

class FolderToSave {
public:
    // The persistent data folder, one separator, "FillData". The host sets
    // the data folder once at start-up, so the value stays the same for the
    // whole run.
    static std::string FolderPath();

    // A fresh name for the temporary file a copy writes beside its target:
    // a prefix that no mod key uses (".addonshelf-"), random letters, and
    // ".temp". A mod whose own key ends in ".temp" is never taken for one.
    static std::string TemporaryFileName();
    static bool IsTemporaryFileName(std::string_view name);
    // The name, without its ending, of a resumable download's partial file
    // (".temp") and of its resume record (".resume"): the reserved prefix,
    // "partial-" and `id`.
    static std::string PartialFileStem(std::string_view id);

    // Removes the temporary files (as TemporaryFileName makes them) that a
    // run killed in the middle of a copy left anywhere in the folder, with
    // one log line each, and returns how many went. The folder itself may be
    // a link, as delivery writes through it; links inside it are removed as
    // links and never followed. A partial download that can resume (its
    // resume record beside it) stays while it is younger than
    // kResumableDays; older ones go with their records, and so do records
    // without a partial file. Run once at start-up, before the first load.
    static int RemoveLeftoverTemporaryFiles();
    static constexpr int kResumableDays = 7;
};

}  // namespace app
