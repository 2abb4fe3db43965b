// The one folder in which delivered mod files are stored: "FillData" inside
// the app's persistent data folder.
#pragma once

#include <string>

namespace app {

class FolderToSave {
public:
    // The persistent data folder, one separator, "FillData". The host sets
    // the data folder once at start-up, so the value stays the same for the
    // whole run.
    static std::string FolderPath();

    // Removes the ".temp" files that a run killed in the middle of a copy
    // left anywhere in the folder, with one log line each, and returns how
    // many went. Links are removed as links and never followed. A partial
    // download that can resume (its resume record beside it) stays while
    // it is younger than kResumableDays; older ones go with their records,
    // and so do records without a partial file. Run once at start-up, before
    // the first load.
    static int RemoveLeftoverTemporaryFiles();
    static constexpr int kResumableDays = 7;
};

}  // namespace app
