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
};

}  // namespace app
