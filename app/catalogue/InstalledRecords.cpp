/*
 * Translates a catalogue record into the id, revision and hash that the installed index works
 * with, and forwards each call to InstalledMods.
 */
#include "app/catalogue/InstalledRecords.h"

namespace app {

InstallState InstalledRecords::StateOf(const ModData& record)
{
    return InstalledMods::Current().StateOf(record.Id(), record.Revision, record.FileSha256);
}

bool InstalledRecords::IsNewer(const ModData& record, const InstalledMod& installed)
{
    return InstalledMods::IsNewer(record.Revision, record.FileSha256, installed);
}

bool InstalledRecords::Record(const ModData& record, const std::string& fileKey,
                              const std::optional<std::string>& sha256)
{
    InstalledMod taken;
    taken.id = record.Id();
    taken.revision = record.Revision;
    // The hash the catalogue states, kept apart from `sha256` below, which the download computed
    // and which stays empty when it computed none.
    taken.recordSha256 = record.FileSha256;
    taken.fileKey = fileKey;
    taken.sha256 = sha256.value_or(std::string());
    return InstalledMods::Current().Record(std::move(taken));
}

}  // namespace app
