// The installed index seen from the catalogue: a record's marker state, and
// the entry a delivery of a record leaves, from the record's id, revision
// and file hash.
#pragma once

#include "app/catalogue/ModData.h"
#include "app/library/InstalledMods.h"

#include <optional>
#include <string>

namespace app {

class InstalledRecords {
public:
    static InstallState StateOf(const ModData& record);
    // Whether the catalogue's record differs from what was taken.
    static bool IsNewer(const ModData& record, const InstalledMod& installed);
    // Records a delivery of `record`, stored under `fileKey` in the save
    // folder, with the download's SHA-256 when it computed one.
    static bool Record(const ModData& record, const std::string& fileKey,
                       const std::optional<std::string>& sha256 = std::nullopt);
};

}  // namespace app
