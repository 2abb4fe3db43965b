/*
 * Gives each message box text a default reference into the kTable table and exposes the same
 * references to a field visitor. Nothing is translated here; the constructor only stores table and
 * entry names, which a visitor can then reach through Fields.
 */
#include "app/delivery/NativeMessageBoxLocalizedMessages.h"

#include "engine/core/FieldVisitor.h"

namespace app {
namespace {

engine::LocalizedString Entry(const char* entry)
{
    engine::LocalizedString text;
    text.table = NativeMessageBoxLocalizedMessages::kTable;
    text.entry = entry;
    return text;
}

}  // namespace

NativeMessageBoxLocalizedMessages::NativeMessageBoxLocalizedMessages()
    : _mineNotInstalled(Entry("MineNotInstalled")),
      _noAccess(Entry("NoAccess")),
      _diskIsFull(Entry("DiskIsFull")),
      _connectionError(Entry("ConnectionError")),
      _fileMissing(Entry("FileMissing")),
      _internalError(Entry("InternalError")),
      _unknownError(Entry("UnknownError")),
      _notSuported(Entry("NotSuported")),
      _fileDamaged(Entry("FileDamaged")),
      _settingsDamaged(Entry("SettingsDamaged"))
{
}

// The names passed here identify fields to the visitor, while the equal strings in the constructor
// identify table entries, so renaming one does not rename the other.
void NativeMessageBoxLocalizedMessages::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("MineNotInstalled", _mineNotInstalled);
    visitor.Field("NoAccess", _noAccess);
    visitor.Field("DiskIsFull", _diskIsFull);
    visitor.Field("ConnectionError", _connectionError);
    visitor.Field("FileMissing", _fileMissing);
    visitor.Field("InternalError", _internalError);
    visitor.Field("UnknownError", _unknownError);
    visitor.Field("NotSuported", _notSuported);
    visitor.Field("FileDamaged", _fileDamaged);
    visitor.Field("SettingsDamaged", _settingsDamaged);
}

}  // namespace app
